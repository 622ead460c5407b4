// The library file reader: any file content. Whole records only, from their offset; a
// library written by the product reads back to the same records; names and duplicate
// search stay inside the records.

#include "FuzzSupport.h"
#include "library/LibraryRecords.h"
#include "library/QonsFile.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();

    const auto records = QonsFile::readLibraryFile (FuzzSupport::toBlock (data, size));
    const size_t expectedRecords = size >= (size_t) QonsFile::minimumLibraryFileSize
                                 ? (size - (size_t) QonsFile::headerSize) / (size_t) LibraryRecords::recordSize : 0;

    FUZZ_CHECK (records.getSize() == expectedRecords * (size_t) LibraryRecords::recordSize);
    FUZZ_CHECK (records.getSize() == 0 || std::memcmp (records.getData(), data + QonsFile::headerSize, records.getSize()) == 0);

    const int numRecords = LibraryRecords::getNumRecords (records);
    FUZZ_CHECK ((size_t) numRecords == expectedRecords);

    // Written by the product and read again: the same records.
    if (numRecords > 0)
    {
        const auto file = QonsFile::makeLibraryFile (records);
        FUZZ_CHECK (FuzzSupport::sameBytes (QonsFile::readLibraryFile (file), records));
    }

    DistinctRecords distinct;

    for (int i = 0; i < numRecords; ++i)
    {
        FUZZ_CHECK (getRecordName (records, i).length() == 16);
        FUZZ_CHECK (LibraryRecords::containsRecord (records, LibraryRecords::getRecord (records, i)));
        distinct.add (LibraryRecords::getRecord (records, i));
    }

    FUZZ_CHECK (getRecordName (records, numRecords).isEmpty());
    FUZZ_CHECK (LibraryRecords::getRecord (records, numRecords) == nullptr);
    FUZZ_CHECK (distinct.getNumRecords() <= numRecords && (numRecords == 0 || distinct.getNumRecords() > 0));

    return 0;
}

// Milliseconds for a library of 50,000 programs (12.8 MB): loading its file, staging it
// with duplicate removal, filtering by category and painting a page of rows.

#include <benchmark/benchmark.h>

#include "library/FileMan.h"
#include "library/QonsFile.h"

namespace
{
    // With 256 bytes per record this gives 12,800,000 bytes, the 12.8 MB of the library.
    constexpr int numPrograms = 50000;

    /** 50,000 records of varied bytes over all categories, every tenth a repeat. */
    juce::MemoryBlock makeRecords()
    {
        // The count is widened to size_t before the multiply; the block is not zeroed because each
        // byte is written below.
        juce::MemoryBlock records ((size_t) numPrograms * 256, false);
        auto* bytes = static_cast<juce::uint8*> (records.getData());
        juce::Random random (1234);

        for (int i = 0; i < numPrograms; ++i)
        {
            // Record i starts at byte i * 256, so record 3 starts at 768.
            auto* record = bytes + (size_t) i * 256;

            // Record i copies record i - 5, whose index always ends in 4 and so was generated
            // already; record 9 repeats record 4, and record 19 repeats record 14.
            if (i % 10 == 9)
            {
                std::memcpy (record, record - 256 * 5, 256);
                continue;
            }

            // nextInt (128) keeps each byte in 0 to 127; the fixed seed makes every run build the
            // same bytes.
            for (int b = 0; b < 256; ++b)
                record[b] = (juce::uint8) random.nextInt (128);

            // Byte 117 cycles through 26 values, so value 7 falls on records 7, 33 and 59 and so
            // on, less any of these that are repeats.
            record[117] = (juce::uint8) (i % 26);
            // Sixteen letters from byte 184, each one on from the last; record 0 gets A to P,
            // record 1 gets B to Q.
            for (int c = 0; c < 16; ++c)
                record[184 + c] = (juce::uint8) ('A' + (i + c) % 26);
        }

        return records;
    }

    const juce::File& libraryFile()
    {
        // The lambda runs on the first call only, so the file is built and written once per
        // process and later benchmarks reuse it.
        static const juce::File file = []
        {
            auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavrel-bench-library.m_l");
            const auto content = QonsFile::makeLibraryFile (makeRecords());
            f.replaceWithData (content.getData(), content.getSize());
            return f;
        }();

        return file;
    }

    void loadLibraryFile (benchmark::State& state)
    {
        const auto& file = libraryFile();
        FileMan fileMan;

        for (auto _ : state)
        {
            // Each iteration reads the whole file again and parses it, so the time covers both
            // disk and parsing.
            auto records = QonsFile::readLibraryFile (fileMan.readFileData (file.getFullPathName()));
            benchmark::DoNotOptimize (records.getData());
        }
    }

    void stageWithDuplicateRemoval (benchmark::State& state)
    {
        juce::MemoryBlock content;
        // The file is read once, outside the timed loop, so only staging is measured.
        libraryFile().loadFileAsData (content);
        QonsFile list;

        for (auto _ : state)
        {
            // Staging starts past the header, at headerSize, and reruns over the same list every
            // iteration.
            list.stageRecords (content, QonsFile::headerSize);
            benchmark::DoNotOptimize (list.staging.getData());
        }

        // The staged byte size divided by the record size gives records kept, which shows how many
        // repeats were removed.
        state.counters["staged"] = (double) (list.staging.getSize() / 256);
    }

    void filterByCategory (benchmark::State& state)
    {
        QonsFile list;
        list.records = makeRecords();
        list.filterCategory = 7;

        for (auto _ : state)
        {
            // Called each iteration so that the filter runs again over all 50,000 records.
            list.setFilterMode (1);
            benchmark::DoNotOptimize (list.rowCount);
        }
    }

    void paintAPageOfRows (benchmark::State& state)
    {
        QonsFile list;
        list.records = makeRecords();
        list.listWidth = 302;
        list.setBounds (0, 0, 334, 510);
        list.setFilterMode (0);
        // Starts the page at record 25,000, in the middle of the library.
        list.scrollPosition = list.topRow = numPrograms / 2;

        juce::Image image (juce::Image::ARGB, 334, 510, true);

        for (auto _ : state)
        {
            // A new Graphics context on the same image each iteration; rows are painted over the
            // last pass.
            juce::Graphics g (image);
            list.paint (g);
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK (loadLibraryFile)->Unit (benchmark::kMillisecond);
BENCHMARK (stageWithDuplicateRemoval)->Unit (benchmark::kMillisecond);
BENCHMARK (filterByCategory)->Unit (benchmark::kMillisecond);
BENCHMARK (paintAPageOfRows)->Unit (benchmark::kMillisecond);

/*
 * Keeps the controller's stored state in a folder beside the user application data directory. It
 * handles four files: a text list of settings items, four port items divided by separator bytes,
 * three banks of program bytes between a header and a trailer, and a default library. Every write
 * goes through writeBlockToFile, which follows links, skips content that is already identical, and
 * replaces the target through a temporary file. Reads go through readStoredFile. When a main file
 * exists but cannot be read, a per-file flag routes later reads and saves to its "-unsaved"
 * sibling, and takeUnreadFileNotice names each such file once. settingsLock guards the settings
 * list and bankLock guards the banks.
 */
#include "MidiCntrState.h"

#include <string_view>

namespace
{
    // When a settings read reaches this size, only this many bytes are kept, and they are then cut
    // back to the last whole item.
    constexpr juce::int64 maxSettingsFileSize = 1024 * 1024;
    // A larger port settings file is not read at all, so the port items in memory stay as they
    // were.
    constexpr juce::int64 maxPortSettingsFileSize = 64 * 1024;

    // createBankDataBlock writes exactly 14 header bytes and 13 trailer bytes from these strings.
    const char* const bankDataHeader  = "*Rized  Data >";
    const char* const bankDataTrailer = "< Rized  Data";

    // Leading blanks, an optional sign and the digits that follow; 0 without digits.
    int parseLeadingInt (const juce::String& text)
    {
        auto p = text.getCharPointer();

        while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        bool negative = false;

        // On an empty string *p is the terminating zero, so this test matches nothing and the
        // result is 0.
        if (*p == '-' || *p == '+')
        {
            negative = *p == '-';
            ++p;
        }

        juce::int64 value = 0;

        while (! p.isEmpty() && juce::CharacterFunctions::isDigit (*p))
        {
            // Capping at INT_MAX + 1 keeps a long run of digits from overflowing int64, and it
            // lets "-2147483648" negate to exactly INT_MIN.
            value = juce::jmin ((juce::int64) std::numeric_limits<int>::max() + 1,
                                value * 10 + (*p - '0'));
            ++p;
        }

        if (negative)
            value = -value;

        // Examples: "  +12abc" gives 12, "abc" gives 0, and "99999999999" is capped at 2147483648,
        // then limited to INT_MAX.
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), value);
    }

    // One character per byte; the text ends at the first zero byte.
    juce::String bytesToText (const juce::uint8* data, int start, int end)
    {
        juce::String text;

        for (int i = start; i < end; ++i)
        {
            if (data[i] == 0)
                break;

            // Each byte becomes the code point of the same value, so byte 0xE9 becomes U+00E9.
            text += juce::String::charToString ((juce::juce_wchar) data[i]);
        }

        return text;
    }

    bool readWholeFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& result)
    {
        result.reset();

        // A missing or oversized file returns false with result already emptied.
        if (! file.existsAsFile() || file.getSize() > maxSize)
            return false;

        return file.loadFileAsData (result);
    }

    // The file a link points to, through chains of links; the file itself when it is none.
    juce::File resolveLinks (const juce::File& file)
    {
        auto target = file;

        // After 16 hops the loop stops, so a cycle of links ends, and the result may itself still
        // be a link.
        for (int depth = 0; depth < 16 && target.isSymbolicLink(); ++depth)
            target = target.getLinkedTarget();

        return target;
    }

    // A settings file cut at its size limit: up to the end of its last whole item.
    void cutAfterLastItem (juce::MemoryBlock& data)
    {
        const auto* bytes = static_cast<const char*> (data.getData());

        // Scans backward for the "|^" that closes each item written by joinSettings. Example:
        // "^|a|^^|b" is cut to "^|a|^".
        for (auto end = data.getSize(); end >= 2; --end)
        {
            if (bytes[end - 2] == '|' && bytes[end - 1] == '^')
            {
                data.setSize (end);
                return;
            }
        }

        // With no complete item the block is emptied, and loadOrSaveSettings then falls back to
        // the defaults.
        data.reset();
    }
}

//==============================================================================
juce::File MidiCntrState::getSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getParentDirectory()
               .getChildFile ("TavrelSettings");
}

juce::File MidiCntrState::getSettingsFile()       { return getSettingsFolder().getChildFile ("korvadin.dat"); }
juce::File MidiCntrState::getPortSettingsFile()   { return getSettingsFolder().getChildFile ("vexqoports.dat"); }
juce::File MidiCntrState::getBankDataFile()       { return getSettingsFolder().getChildFile ("dataDsk.mph"); }
juce::File MidiCntrState::getDefaultLibraryFile() { return getSettingsFolder().getChildFile ("vyrLib.m_l"); }

bool MidiCntrState::writeBlockToFile (const juce::MemoryBlock& block, const juce::File& fileOrLink)
{
    // A symbolic link stays: the file it points to receives the content.
    const auto file = resolveLinks (fileOrLink);

    // An empty path or a directory is refused.
    if (file == juce::File() || file.isDirectory())
        return false;

    // createDirectory also succeeds when the folder already exists, so only a failure to create it
    // stops the write.
    if (! file.getParentDirectory().createDirectory())
        return false;

    // A file that already holds these bytes stays as it is: writing it again would only
    // wait for the disk.
    if (file.existsAsFile() && file.getSize() == (juce::int64) block.getSize())
    {
        juce::MemoryBlock current;

        if (file.loadFileAsData (current) && current == block)
            return true;
    }

    // The temporary file sits beside the target, and the target is replaced only after the bytes
    // are fully written.
    juce::TemporaryFile temp (file);

    {
        // The inner scope closes the stream before the size check and the replace step.
        juce::FileOutputStream stream (temp.getFile(), 8192);

        if (! stream.openedOk())
            return false;

        // An empty block writes nothing and produces an empty file.
        if (block.getSize() > 0 && ! stream.write (block.getData(), block.getSize()))
            return false;

        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    // The stream does not report a short write of its buffer (a full disk, a size limit).
    if (temp.getFile().getSize() != (juce::int64) block.getSize())
        return false;

    return temp.overwriteTargetFileWithTemporary();
}

//==============================================================================
juce::StringArray MidiCntrState::getDefaultSettings()
{
    // Nine default items; padding with "0" reaches numStoredSettings, and a list that is already
    // longer is not trimmed.
    juce::StringArray list { "3.0.0", "-1", "-1", "-1", "100", "0", "", "", "1" };

    while (list.size() < numStoredSettings)
        list.add ("0");

    return list;
}

void MidiCntrState::setDefaultSettings()
{
    const juce::ScopedLock sl (settingsLock);
    settingsList = getDefaultSettings();
}

juce::String MidiCntrState::joinSettings (const juce::StringArray& list)
{
    juce::String text;

    // Each item is wrapped as ^|item|^, so {"a", ""} becomes "^|a|^^||^".
    for (auto& item : list)
        text << "^|" << item << "|^";

    return text;
}

juce::StringArray MidiCntrState::splitSettings (const juce::String& text)
{
    // Byte offsets into the UTF-8 text: the markers are ASCII, and a String indexed by
    // characters is walked from its start at every call.
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    juce::StringArray items;
    size_t p = 0;

    while (p < bytes.size())
    {
        // Trace of "^|a|^^|b|^": a=0, b=3 gives "a", p=4; then a=5, b=8 gives "b", p=9; no opener
        // is left, so the split stops.
        const auto a = bytes.find ("^|", p);
        const auto b = bytes.find ("|^", p);

        // Text that begins with "|^" ends the split at once and yields no items.
        if (a == std::string_view::npos || b == std::string_view::npos || b == 0)
            break;

        // A closing marker that comes before the opener or overlaps it, as in "^|^", gives an
        // empty item.
        items.add (b < a + 2 ? juce::String() : juce::String::fromUTF8 (bytes.data() + a + 2, (int) (b - a - 2)));
        p = b + 1;
    }

    return items;
}

// Mode 0 loads from the file and mode 1 saves to it; any other mode only creates a missing file.
void MidiCntrState::loadOrSaveSettings (int mode)
{
    const juce::ScopedLock sl (settingsLock);
    const auto file = getSettingsFile();

    if (! file.existsAsFile())
    {
        // On a save the list in memory is what must reach the file.
        if (mode != 1 || settingsList.isEmpty())
            settingsList = getDefaultSettings();

        saveSettingsLocked();

        if (mode == 1)
            return;
    }

    // A failed first write leaves the file missing, and the list in memory (the defaults on a
    // load) stays in use.
    if (! file.existsAsFile())
        return;

    if (mode == 1)
    {
        saveSettingsLocked();
        return;
    }

    if (mode != 0)
        return;

    juce::MemoryBlock data;
    juce::String text;

    // Only unreadable triggers the fallback; a missing file just leaves data empty, which leads to
    // the defaults.
    if (readStoredFile (file, maxSettingsFileSize, data) == FileRead::unreadable)
    {
        // Never written over: saves go beside it, and are read from there while it stays unreadable.
        settingsFileUnread = true;

        if (readStoredFile (getUnsavedSibling (file), maxSettingsFileSize, data) != FileRead::read)
            data.reset();
    }

    // A file at or over the limit was read only up to the limit, so a partial last item is
    // dropped.
    if (data.getSize() >= (size_t) maxSettingsFileSize)
        cutAfterLastItem (data);

    if (data.getSize() > 0)
    {
        const auto* bytes = static_cast<const char*> (data.getData());
        const int size = (int) data.getSize();

        // A file that is not UTF-8 is read one character per byte.
        if (juce::CharPointer_UTF8::isValidString (bytes, size))
            text = juce::String::fromUTF8 (bytes, size);
        else
            text = bytesToText (static_cast<const juce::uint8*> (data.getData()), 0, size);
    }

    // Text shorter than 6 characters is treated as empty and leads to the defaults.
    if (text.length() < 6)
        text.clear();

    const auto items = text.isEmpty() ? juce::StringArray() : splitSettings (text);

    // At least three items are needed. The first numStoredSettings items are kept and the rest are
    // padded with "0", not with default values. Example: "a", "b", "c" become a, b, c, 0, 0, …
    if (items.size() > 2)
    {
        settingsList.clearQuick();

        for (int i = 0; i < juce::jmin (items.size(), (int) numStoredSettings); ++i)
            settingsList.add (items[i]);

        while (settingsList.size() < numStoredSettings)
            settingsList.add ("0");
    }
    else
    {
        settingsList = getDefaultSettings();
        // The flag records that the stored settings were replaced by the defaults.
        settingsWereReset = true;
    }
}

void MidiCntrState::saveSettingsOnMessageThread()
{
    // Off the message thread the save is passed to settingsSaver with mode 1.
    if (juce::MessageManager::existsAndIsCurrentThread())
        loadOrSaveSettings (1);
    else
        settingsSaver.start (1);
}

// Called from loadOrSaveSettings with settingsLock held. It writes UTF-8 to the main file, or to
// its sibling while the main file is unread.
void MidiCntrState::saveSettingsLocked()
{
    const auto text = joinSettings (settingsList);
    const auto file = getSettingsFile();
    writeBlockToFile (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()),
                      settingsFileUnread ? getUnsavedSibling (file) : file);
}

juce::String MidiCntrState::getSettingsItem (int index) const
{
    const juce::ScopedLock sl (settingsLock);
    // An out-of-range index gives an empty String, which getSettingsItemAsInt turns into 0.
    return settingsList[index];
}

void MidiCntrState::setSettingsItem (int index, const juce::String& text)
{
    if (index < 0)
        return;

    const juce::ScopedLock sl (settingsLock);

    // An index past the end appends at the end rather than at that index: on a nine-item list,
    // index 20 becomes item 9.
    if (index < settingsList.size())
        settingsList.set (index, text);
    else
        settingsList.add (text);
}

int MidiCntrState::getSettingsItemAsInt (int index) const
{
    return parseLeadingInt (getSettingsItem (index));
}

juce::StringArray MidiCntrState::getSettingsList() const
{
    const juce::ScopedLock sl (settingsLock);
    return settingsList;
}

int MidiCntrState::getNumSettingsItems() const
{
    const juce::ScopedLock sl (settingsLock);
    return settingsList.size();
}

//==============================================================================
juce::MemoryBlock MidiCntrState::makePortSettingsBytes (const juce::StringArray& list)
{
    juce::MemoryBlock bytes;
    // Each of the four items is followed by its own separator byte. Example: {"A", "B", "C", "5"}
    // gives 41 0f 42 10 43 11 35 12.
    const juce::uint8 separators[] = { 0x0f, 0x10, 0x11, 0x12 };

    for (int i = 0; i < 4; ++i)
    {
        for (auto p = list[i].getCharPointer(); ! p.isEmpty(); ++p)
        {
            // Only the low byte of each character is kept.
            const auto byte = (juce::uint8) (*p & 0xff);
            bytes.append (&byte, 1);
        }

        bytes.append (separators + i, 1);
    }

    return bytes;
}

int MidiCntrState::parsePortSettings (const juce::MemoryBlock& block, juce::StringArray& list)
{
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    const int size = (int) block.getSize();

    // Missing items are filled with "NONE" for the first three and "0" for the fourth.
    while (list.size() < 4)
        list.add (list.size() < 3 ? "NONE" : "0");

    auto lastPosition = [&] (juce::uint8 separator)
    {
        // Finds the last occurrence of the byte; a separator at position 0 counts as absent.
        for (int i = size; --i >= 0;)
            if (data[i] == separator)
                return i;

        return 0;
    };

    const int p15 = lastPosition (0x0f);
    const int p16 = lastPosition (0x10);
    const int p17 = lastPosition (0x11);
    const int p18 = lastPosition (0x12);

    // For the example bytes, p15=1, p16=3, p17=5 and p18=7, which give "A", "B", "C" and the value
    // 5.
    if (p15 != 0)
        list.set (0, bytesToText (data, 0, p15));

    // Separators out of order leave the items between them as they were.
    if (p17 != 0 && p15 < p16 && p16 < p17)
    {
        list.set (1, bytesToText (data, p15 + 1, p16));
        list.set (2, bytesToText (data, p16 + 1, p17));
    }

    // The fourth item is reset to "0" and replaced only when 0x12 follows 0x11; the returned value
    // is 0 in every other case.
    list.set (3, "0");
    int value = 0;

    if (p18 != 0 && p17 < p18)
    {
        value = parseLeadingInt (bytesToText (data, p17 + 1, p18));
        list.set (3, juce::String (value));
    }

    return value;
}

void MidiCntrState::loadPortSettings (int mode)
{
    // An empty list gets defaults, so a missing file is created with them.
    if (portSettings.isEmpty())
        portSettings = { "NONE", "NONE", "NONE", "0" };

    const auto file = getPortSettingsFile();

    if (! file.existsAsFile())
    {
        savePortSettings();
        return;
    }

    if (mode == 1)
    {
        savePortSettings();
        return;
    }

    if (mode != 0)
        return;

    juce::MemoryBlock data;

    if (! readWholeFile (file, maxPortSettingsFileSize, data))
        return;

    // A file of fewer than 3 bytes is rewritten from the items in memory.
    if (data.getSize() < 3)
    {
        savePortSettings();
        return;
    }

    const int value = parsePortSettings (data, portSettings);

    // A parsed value of 0 leaves the MIDI ports' sysex size setting unchanged.
    if (value != 0)
        midiPorts->sysexSizeSetting = value;
}

void MidiCntrState::savePortSettings()
{
    while (portSettings.size() < 4)
        portSettings.add (portSettings.size() < 3 ? "NONE" : "0");

    // The fourth item always mirrors the current sysex size setting, or 0 when there are no MIDI
    // ports.
    portSettings.set (3, juce::String (midiPorts != nullptr ? midiPorts->sysexSizeSetting.load() : 0));
    writeBlockToFile (makePortSettingsBytes (portSettings), getPortSettingsFile());
}

//==============================================================================
juce::MemoryBlock MidiCntrState::createBankDataBlock() const
{
    juce::MemoryBlock block;
    block.append (bankDataHeader, 14);

    {
        const juce::ScopedLock sl (bankLock);

        for (int k = 0; k < 3; ++k)
        {
            // Each bank takes exactly bankSize bytes: a missing bank stays all zeros and a shorter
            // one is zero-padded, so the block is 27 + 3 × bankSize bytes long.
            juce::MemoryBlock bankBytes ((size_t) ProgramRecord::bankSize, true);

            if (auto* bank = getBank (k))
                bankBytes.copyFrom (bank->bankData.getRawDataPointer(), 0,
                                    (size_t) juce::jmin (bank->bankData.size(), (int) ProgramRecord::bankSize));

            block.append (bankBytes.getData(), bankBytes.getSize());
        }
    }

    block.append (bankDataTrailer, 13);
    return block;
}

void MidiCntrState::loadBanksFromData (const juce::MemoryBlock& data)
{
    const juce::ScopedLock sl (bankLock);
    const int size = (int) data.getSize();
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());

    for (int k = 0; k < banks.size(); ++k)
    {
        auto* bank = banks.getUnchecked (k);
        const int bankStart = bankDataHeaderSize + k * ProgramRecord::bankSize;

        // A bank that lies wholly inside a large enough file is loaded from it.
        if (size >= minimumBankDataSize && size >= bankStart + ProgramRecord::bankSize)
        {
            bank->loadBankFromData (k, data);
            continue;
        }

        // Otherwise the bank starts from the factory bank; a file below minimumBankDataSize gives
        // no overlay at all.
        bank->loadFactoryBank (k);

        if (size < minimumBankDataSize)
            continue;

        // A short file: its complete records, the factory's for the rest.
        for (int slot = 0; slot < ProgramRecord::numSlots; ++slot)
        {
            const int start = bankStart + slot * ProgramRecord::numBytes;

            if (start + ProgramRecord::numBytes > size)
                break;

            bank->setProgram (slot, juce::Array<juce::uint8> (bytes + start, ProgramRecord::numBytes));
        }
    }
}

//==============================================================================
MidiCntrState::FileRead MidiCntrState::readStoredFile (const juce::File& file, juce::int64 maxSize,
                                                       juce::MemoryBlock& result, bool refuseLarger) const
{
    result.reset();

    if (! file.existsAsFile())
        return FileRead::missing;

    std::unique_ptr<juce::InputStream> stream;

    // When set, openFileForReading supplies the stream instead of a FileInputStream.
    if (openFileForReading)
    {
        stream = openFileForReading (file);
    }
    else
    {
        auto fileStream = std::make_unique<juce::FileInputStream> (file);

        if (fileStream->openedOk())
            stream = std::move (fileStream);
    }

    if (stream == nullptr)
        return FileRead::unreadable;

    // Longer files are read up to the limit; a read that ends early is an I/O error.
    const auto length = stream->getTotalLength();

    // An unknown length is unreadable, and with refuseLarger set so is a file over maxSize.
    if (length < 0 || (refuseLarger && length > maxSize))
        return FileRead::unreadable;

    // At most maxSize bytes are read, and an empty file counts as read with an empty result.
    const auto wanted = (size_t) juce::jmin (maxSize, length);
    result.setSize (wanted);

    if (wanted > 0 && stream->read (result.getData(), (int) wanted) != (int) wanted)
    {
        result.reset();
        return FileRead::unreadable;
    }

    return FileRead::read;
}

juce::File MidiCntrState::getUnsavedSibling (const juce::File& file)
{
    // Example: "korvadin.dat" becomes "korvadin-unsaved.dat".
    return file.getSiblingFile (file.getFileNameWithoutExtension() + "-unsaved" + file.getFileExtension());
}

void MidiCntrState::readBankDataFile()
{
    const auto file = getBankDataFile();
    juce::MemoryBlock data;

    if (readStoredFile (file, bankDataFileSize, data) == FileRead::unreadable)
    {
        // Once this flag is set, saveBankDataFile writes to the sibling.
        bankDataFileUnread = true;

        if (readStoredFile (getUnsavedSibling (file), bankDataFileSize, data) != FileRead::read)
            data.reset();
    }

    loadBanksFromData (data);
}

void MidiCntrState::saveBankDataFile()
{
    const auto file = getBankDataFile();
    writeBlockToFile (createBankDataBlock(), bankDataFileUnread ? getUnsavedSibling (file) : file);
}

juce::MemoryBlock MidiCntrState::readDefaultLibraryFile (juce::int64 maxSize)
{
    // A library cut at a limit would lose programs at the next save: a larger file is one
    // that cannot be read.
    const auto file = getDefaultLibraryFile();
    juce::MemoryBlock data;

    if (readStoredFile (file, maxSize, data, true) == FileRead::unreadable)
    {
        // Once this flag is set, getDefaultLibraryFileToWrite returns the sibling.
        libraryFileUnread = true;

        if (readStoredFile (getUnsavedSibling (file), maxSize, data, true) != FileRead::read)
            data.reset();
    }

    return data;
}

juce::File MidiCntrState::getDefaultLibraryFileToWrite() const
{
    const auto file = getDefaultLibraryFile();
    return libraryFileUnread ? getUnsavedSibling (file) : file;
}

juce::String MidiCntrState::takeUnreadFileNotice()
{
    const std::pair<bool, juce::File> files[] = { { settingsFileUnread, getSettingsFile() },
                                                  { bankDataFileUnread, getBankDataFile() },
                                                  { libraryFileUnread, getDefaultLibraryFile() } };
    // Bit 0 stands for the settings file, bit 1 for the bank data file and bit 2 for the library.
    int unread = 0;

    for (int i = 0; i < 3; ++i)
        if (files[i].first)
            unread |= 1 << i;

    // fetch_or returns the bits already reported, so each file is named only once. Example: with
    // the settings file and the library unread, the first call returns "Can't read korvadin.dat,
    // vyrLib.m_l: left untouched" and later calls return an empty string.
    const int named = unreadFilesNamed.fetch_or (unread);
    juce::StringArray names;

    for (int i = 0; i < 3; ++i)
        if ((unread & ~named & (1 << i)) != 0)
            names.add (files[i].second.getFileName());

    if (names.isEmpty())
        return {};

    return "Can't read " + names.joinIntoString (", ") + ": left untouched";
}

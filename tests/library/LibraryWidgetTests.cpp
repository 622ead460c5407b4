/*
 * Tests the library window's widgets by calling their mouse handlers and notify methods directly,
 * with no real mouse. It covers listener order on LibBut, the picture sizes, how CatContainer lays
 * out and selects categories, the record helpers for duplicates and names, and how TextInputCont
 * lays out its buttons and answers. CatContainer reports selections later through the message
 * loop, so those checks wait with pumpUntil or pump. Menus are scripted through
 * MenuRunner::setScript, and the test puts the script back to empty when it is done.
 */
#include "LibraryTestSupport.h"

#include "library/CatContainer.h"
#include "library/LibBut.h"
#include "library/LibraryPictures.h"
#include "library/LibraryRecords.h"
#include "library/TextInputCont.h"

namespace
{
    using namespace LibraryTestSupport;

    // Each listener writes "name event id" into one shared log, so a test can check the order of
    // calls across several listeners by joining the log.
    struct ButtonLog final : public LibButListener
    {
        ButtonLog (juce::StringArray& logToUse, const juce::String& nameToUse) : log (logToUse), name (nameToUse) {}

        void libButClicked (LibBut*, int id) override       { log.add (name + " click " + juce::String (id)); }
        void libButMouseEnter (LibBut*, int id) override    { log.add (name + " enter " + juce::String (id)); }
        void libButMouseExit (LibBut*, int id) override     { log.add (name + " exit " + juce::String (id)); }

        juce::StringArray& log;
        juce::String name;
    };

    // The first listener is added twice but is logged only once per event. Listeners are called
    // from the last added to the first.
    TEST (LibBut, NotifiesLastAddedFirstAndOnlyOnce)
    {
        juce::StringArray log;
        ButtonLog first (log, "first"), second (log, "second");
        LibBut button ("SAVE", LibButId::save);
        button.addListener (&first);
        button.addListener (&second);
        button.addListener (&first);

        button.mouseDown (makeMouseEvent (button, { 5, 5 }));
        EXPECT_EQ (log.joinIntoString (","), "second click 1209,first click 1209");

        log.clear();
        button.mouseEnter (makeMouseEvent (button, { 5, 5 }));
        EXPECT_TRUE (button.isHovering());
        button.mouseExit (makeMouseEvent (button, { 5, 5 }));
        EXPECT_FALSE (button.isHovering());
        EXPECT_EQ (log.joinIntoString (","), "second enter 1209,first enter 1209,second exit 1209,first exit 1209");
    }

    // The deleter is added last, so it runs first and destroys the button inside the click
    // callback. The empty log shows that the walk stops there and never reaches the earlier
    // listener through the deleted button.
    TEST (LibBut, ListenerThatDeletesTheButtonStopsTheWalk)
    {
        struct Deleter final : public LibButListener
        {
            void libButClicked (LibBut*, int) override    { owned.reset(); }
            void libButMouseEnter (LibBut*, int) override {}
            void libButMouseExit (LibBut*, int) override  {}
            std::unique_ptr<LibBut> owned;
        };

        juce::StringArray log;
        ButtonLog earlier (log, "earlier");
        Deleter deleter;
        deleter.owned = std::make_unique<LibBut> ("DONE", LibButId::done);
        auto* button = deleter.owned.get();
        button->addListener (&earlier);
        button->addListener (&deleter);

        button->notifyClicked();
        EXPECT_EQ (deleter.owned, nullptr);
        EXPECT_TRUE (log.isEmpty());
    }

    TEST (LibraryPictures, HaveTheirSizes)
    {
        // Each case gives a picture with its expected width and height; what names it in any
        // failure message.
        struct Case { const char* what; juce::Image image; int w, h; };

        const Case cases[] =
        {
            { "body",       LibraryPictures::buttonBody(),      200, 48 },
            { "body hover", LibraryPictures::buttonBodyHover(), 200, 48 },
            { "cap",        LibraryPictures::buttonCap(),        10, 48 },
            { "cap hover",  LibraryPictures::buttonCapHover(),   10, 48 },
            { "category",   LibraryPictures::categoryButton(),  100, 18 },
            { "thumb",      LibraryPictures::listThumb(),        25, 43 }
        };

        for (const auto& c : cases)
        {
            // ASSERT stops the test at the first invalid picture, because its width and height
            // would not mean anything.
            ASSERT_TRUE (c.image.isValid()) << c.what;
            EXPECT_EQ (c.image.getWidth(), c.w) << c.what;
            EXPECT_EQ (c.image.getHeight(), c.h) << c.what;
        }

        // Normal and hover looks differ.
        EXPECT_NE (LibraryPictures::buttonBody().getPixelAt (100, 40), LibraryPictures::buttonBodyHover().getPixelAt (100, 40));
    }

    //==============================================================================
    struct CategoryLog final : public CatListener
    {
        // Keeps the selected indexes in the order they arrive.
        void categorySelected (int index) override   { chosen.add (index); }
        juce::Array<int> chosen;
    };

    TEST (CatContainer, ReleaseInsideSelectsReleaseOutsideDoesNot)
    {
        CatContainer container;
        CategoryLog log;
        container.addListener (&log);
        // The same listener is registered twice, yet each click below adds only one entry. This
        // shows that duplicate listeners are ignored.
        container.addListener (&log);

        EXPECT_EQ (container.getButton (0).caption, "-----");
        EXPECT_EQ (container.getButton (26).caption, "LIST ALL");
        EXPECT_EQ (container.getButton (26).getBounds(), juce::Rectangle<int> (330, 276, 100, 18));
        EXPECT_EQ (container.getButton (5).getBounds(), juce::Rectangle<int> (110, 46, 100, 18));
        // The count label sits right under its button: 46 + 18 = 64.
        EXPECT_EQ (container.getCountLabel (5).getBounds(), juce::Rectangle<int> (110, 64, 100, 18));

        auto& first = container.getButton (0);
        click (first, { 50, 9 });
        // The selection is not delivered during the click, so the test pumps the message loop
        // until it shows up.
        EXPECT_TRUE (pumpUntil ([&] { return log.chosen.size() == 1; }));

        auto& listAll = container.getButton (26);
        // The button is 100 by 18, and a release at exactly (100, 18) is still taken as a release
        // inside it.
        click (listAll, { 100, 18 });   // the edge still counts as inside
        EXPECT_TRUE (pumpUntil ([&] { return log.chosen.size() == 2; }));
        EXPECT_EQ (log.chosen, juce::Array<int> ({ 0, 26 }));

        auto& pad = container.getButton (3);
        pad.mouseDown (makeMouseEvent (pad, { 50, 9 }));
        EXPECT_TRUE (pad.isPressed());
        // This release is at y 30, below an 18-high button. It clears the pressed state without
        // selecting anything.
        pad.mouseUp (makeMouseEvent (pad, { 50, 30 }));
        EXPECT_FALSE (pad.isPressed());
        // Gives any late notification time to arrive before checking that the count is still 2.
        pump (50);
        EXPECT_EQ (log.chosen.size(), 2);
    }

    //==============================================================================
    TEST (LibraryRecords, DuplicatesNamesAndShownNames)
    {
        juce::MemoryBlock block;
        const auto a = makeRecord ("Alpha", 3);
        // b differs from a only in byte 255, so it is a separate record with the same name.
        auto b = a;
        static_cast<juce::uint8*> (b.getData())[255] = 1;

        appendRecordUnlessDuplicate (block, a.getData(), a.getSize());
        appendRecordUnlessDuplicate (block, a.getData(), a.getSize());
        appendRecordUnlessDuplicate (block, b.getData(), b.getSize());
        // The second copy of a is skipped as a duplicate, and the 255-byte append is refused as
        // too short, so only a and b are stored.
        appendRecordUnlessDuplicate (block, a.getData(), 255);
        EXPECT_EQ (LibraryRecords::getNumRecords (block), 2);

        EXPECT_TRUE (recordNameMatches (block, 0, b.getData()));
        // An index past the end gives false and does not fail.
        EXPECT_FALSE (recordNameMatches (block, 5, b.getData()));

        auto odd = makeRecord ("Pad", 0);
        // Overwrites the bytes at 184 + 3 and 184 + 1. The expected string below shows how
        // getRecordName renders such bytes, padded to 16 characters.
        static_cast<juce::uint8*> (odd.getData())[184 + 3] = 0x07;
        static_cast<juce::uint8*> (odd.getData())[184 + 1] = 0xe9;
        // A raw append skips the duplicate check, so this becomes record 2.
        block.append (odd.getData(), 256);
        EXPECT_EQ (getRecordName (block, 2), "PAdA            ");
        // An index past the end gives an empty name.
        EXPECT_EQ (getRecordName (block, 9), "");
    }

    TEST (LibraryRecords, DistinctRecordsKeepsTheFirstOfEachInOrder)
    {
        // The same name and variant give identical bytes, so records 2 and 4 repeat records 0 and
        // 1. Only the first copy of each is kept, in the order added.
        DistinctRecords distinct;
        const juce::MemoryBlock records[] = { makeRecord ("A", 0, 1), makeRecord ("B", 0, 2),
                                              makeRecord ("A", 0, 1), makeRecord ("C", 0, 3),
                                              makeRecord ("B", 0, 2) };

        for (const auto& r : records)
            distinct.add (static_cast<const juce::uint8*> (r.getData()));

        const auto block = distinct.toBlock();
        ASSERT_EQ (LibraryRecords::getNumRecords (block), 3);
        // Stored names are padded, so they are trimmed before comparing.
        EXPECT_EQ (getRecordName (block, 0).trimEnd(), "A");
        EXPECT_EQ (getRecordName (block, 1).trimEnd(), "B");
        EXPECT_EQ (getRecordName (block, 2).trimEnd(), "C");
    }

    //==============================================================================
    struct AnswerLog final : public textmsgListener
    {
        // Writes each answer as its kind and value, so the test can check that the numbers given
        // to show come back unchanged.
        void textmsgConfirmed (int kind, int value) override     { answers.add ("ok " + juce::String (kind) + "/" + juce::String (value)); }
        void textmsgAlternative (int kind, int value) override   { answers.add ("no " + juce::String (kind) + "/" + juce::String (value)); }
        void textmsgCancelled (int kind, int value) override     { answers.add ("cancel " + juce::String (kind) + "/" + juce::String (value)); }
        juce::StringArray answers;
    };

    TEST (TextInputCont, ButtonsFollowTheirLabelsAndAnswerWithKindAndValue)
    {
        TextInputCont box;
        AnswerLog log;
        box.addListener (&log);
        box.setSize (1000, 528);

        // The labels go to cancel, ok and no, in that order. The -1 category shows no chooser, and
        // 256 and 5 are the kind and value passed back with every answer.
        box.show ("Append Programs?", {}, "CANCEL", "YES", "NO", -1, 256, 5);
        EXPECT_TRUE (box.okButton.isVisible() && box.noButton.isVisible() && box.cancelButton.isVisible());
        EXPECT_EQ (box.okButton.caption, "YES");
        EXPECT_EQ (box.okButton.getBounds(), juce::Rectangle<int> (330, 116, 100, 34));
        // With all three shown, the buttons sit at x 330, 450 and 570, 120 apart.
        EXPECT_EQ (box.noButton.getX(), 450);
        EXPECT_EQ (box.cancelButton.getX(), 570);

        box.okButton.notifyClicked();
        box.noButton.notifyClicked();
        box.cancelButton.notifyClicked();
        // The box still answers after an earlier answer: four clicks give four log entries.
        box.okButton.notifyClicked();
        EXPECT_EQ (log.answers.joinIntoString (","), "ok 256/5,no 256/5,cancel 256/5,ok 256/5");

        // Only the NO label: one button, in the middle place, answering "alternative".
        log.answers.clear();
        // An empty label hides its button. Here only noButton is shown, so an "OK" click is
        // reported as the alternative.
        box.show ("Pad Program already exists in the library.", {}, {}, {}, "OK", -1, 0, 0);
        EXPECT_FALSE (box.okButton.isVisible());
        EXPECT_FALSE (box.cancelButton.isVisible());
        EXPECT_TRUE (box.noButton.isVisible());
        EXPECT_EQ (box.noButton.caption, "OK");
        EXPECT_EQ (box.okButton.caption, "YES");   // a hidden button keeps its caption
        EXPECT_EQ (box.noButton.getX(), 450);
        box.noButton.notifyClicked();
        EXPECT_EQ (log.answers.joinIntoString (","), "no 0/0");
    }

    TEST (TextInputCont, CategoryChooser)
    {
        TextInputCont box;
        box.setSize (1000, 528);
        // Giving a category shows the chooser. The caption starts empty while categoryIndex keeps
        // the value passed, 30.
        box.show ("Program name:", "Pad", "CANCEL", "OK", {}, 30, 1536, 0);
        EXPECT_TRUE (box.chooserShown);
        EXPECT_EQ (box.chooserCaption, "");
        EXPECT_EQ (box.categoryIndex, 30);
        // With the chooser shown, the buttons sit 20 pixels lower than without it (136 against
        // 116).
        EXPECT_EQ (box.okButton.getBounds(), juce::Rectangle<int> (390, 136, 100, 34));

        const juce::Image snapshot (juce::Image::ARGB, 1000, 528, true);
        juce::Graphics g (snapshot);
        // chooserBounds is read after paint, which is where the test first finds it set.
        box.paint (g);
        const auto chooser = box.chooserBounds;
        EXPECT_EQ (chooser, juce::Rectangle<int> (360, 94, 280, 30));

        int shown = 0;
        // The script counts how often the menu opens, expects 26 category items, and picks item 5.
        MenuRunner::setScript ([&] (const juce::PopupMenu& menu)
        {
            ++shown;
            const auto items = MenuRunner::listItems (menu);
            EXPECT_EQ (items.size(), 26u);
            return 5;
        });

        // A click exactly on the chooser's top-left corner does not open the menu.
        click (box, chooser.getTopLeft());          // on the border: nothing
        EXPECT_EQ (shown, 0);
        click (box, chooser.getCentre());
        EXPECT_EQ (shown, 1);
        // Menu item 5 selects category index 4, so item ids are the index plus one.
        EXPECT_EQ (box.categoryIndex, 4);
        EXPECT_EQ (box.chooserCaption, ProgramCategoryNames::getName (4).toUpperCase());

        // Returning 0 means the menu was dismissed, and the category stays as it was.
        MenuRunner::setScript ([] (const juce::PopupMenu&) { return 0; });
        click (box, chooser.getCentre());
        EXPECT_EQ (box.categoryIndex, 4);
        // Clears the script so later tests do not use this lambda, which refers to a local that is
        // gone.
        MenuRunner::setScript ({});
    }
}

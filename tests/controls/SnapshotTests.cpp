/*
 * Builds each widget alone or in small composed panels, renders it through
 * WidgetTest::saveSnapshot and checks that the image has at least one non-transparent pixel, or
 * for the gallery that it has the scaled width. Gallery assembles QonsCont controls from a table,
 * together with an Envel graph, an LCD_Comp display and a QonsBut. They sit over a section box
 * that Gallery paints itself, and every part is placed by multiplying its design coordinates by
 * one scale factor.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "controls/Check_But.h"
#include "controls/Envel.h"
#include "controls/LCD_Comp.h"
#include "controls/OctaveKeyClass.h"
#include "controls/ProgBar.h"
#include "controls/QonsBut.h"
#include "controls/QonsCont.h"
#include "controls/QonsGrid.h"
#include "controls/QonsLabel.h"
#include "controls/RateSlider.h"
#include "controls/RenameCnt.h"
#include "controls/SwitchLED.h"
#include "controls/VelIndClass.h"
#include "controls/WheelCnt.h"
#include "model/ParDes.h"

/*
    Renders every widget to PNG files in <build>/widget-snapshots for a person to look
    at, and checks that each rendering shows something.
*/

namespace
{
    // Scans every pixel and stops at the first one with nonzero alpha; an empty or fully
    // transparent image gives false.
    bool hasInk (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return true;

        return false;
    }

    // Sets value to -1, which lies outside every range used here, before setValue, so the stored
    // value always differs from the one passed. The text shown comes from ParDes for the control's
    // display code.
    void showValue (QonsCont& control, int value)
    {
        control.value = -1;
        control.setValue (value, ParDes::getValueText (control.displayCode, value));
    }

    /** A piece of the sound editor at one scale: section box, knobs, boxes, LEDs, an
        envelope graph, the program display and a button.
    */
    class Gallery final : public juce::Component
    {
    public:
        explicit Gallery (float s) : scale (s)
        {
            // The fields follow configure's argument order, with value added as the number that
            // showValue shows afterwards.
            struct Row { int index; const char* name; int x, y, w, h, minimum, maximum, style, code, value; };
            const Row rows[]
            {
                { 20, "Frequency", 20, 60, 65, 64, 0, 164, 3, 222, 0 },
                { 21, "Resonance", 85, 60, 65, 64, 0, 127, 3, 222, 64 },
                { 25, "Env Amount", 150, 60, 65, 64, 0, 254, 3, 555, 200 },
                { 26, "Velocity", 215, 60, 65, 64, 0, 127, 3, 222, 127 },
                { 95, "Tempo", 280, 60, 65, 64, 30, 250, 3, 444, 120 },
                { 24, "4 Pole", 20, 129, 65, 45, 0, 1, 101, 333, 1 },
                { 69, "Repeat Mode", 85, 129, 68, 45, 0, 1, 101, 333, 0 },
                { 12, "Sync Osc 2->1", 160, 134, 105, 20, 0, 1, 1, 333, 1 },
                { 45, "Sync", 270, 134, 66, 20, 0, 1, 1, 333, 0 },
                { 13, "Glide Mode", 20, 190, 98, 32, 0, 3, 0, 11, 2 },
                { 44, "Destination", 125, 190, 115, 32, 0, 46, 0, 40, 5 },
                { 92, "", 250, 190, 45, 32, 0, 127, 0, 111, 60 },
            };

            for (const auto& row : rows)
            {
                // controls owns each QonsCont, so all of them are deleted together with the
                // gallery.
                auto* control = controls.add (new QonsCont (nullptr));
                control->configure (row.index, row.name, row.x, row.y, row.w, row.h, row.minimum, row.maximum, row.style, row.code);
                // Filled opaque with 0xff363a3f, the same colour that paint uses for the section
                // box.
                control->fillBackground = true;
                control->backgroundColour = juce::Colour (0xff363a3f);
                control->setOpaque (true);
                control->scale = scale;
                // designBounds, read after configure, is scaled like every other rectangle: at
                // scale 0.5, Frequency's 20, 60, 65, 64 becomes 10, 30, 32, 32.
                control->setBounds (scaled (control->designBounds));
                showValue (*control, row.value);
                addAndMakeVisible (control);
            }

            envelope.scale = scale;
            envelope.setBounds (scaled ({ 360.0f, 40.0f, 226.0f, 82.0f }));
            envelope.attack = 20.0f;
            envelope.decay = 60.0f;
            envelope.sustain = 90.0f;
            envelope.release = 45.0f;
            // Called only after all four stage values are set.
            envelope.updatePath();
            addAndMakeVisible (envelope);

            display.scale = scale;
            display.setBounds (scaled ({ 380.0f, 140.0f, 180.0f, 43.0f }));
            display.setProgram (1, 41, 5, "Silk Road Lead", "Bright Lead");
            addAndMakeVisible (display);

            // configure places the button at 0, 0; setBounds then moves and scales it. The font
            // height is scaled separately from its 12-pixel design size.
            button.configure (0, 0, 96, 24, false);
            button.fontHeight = 12.0f * scale;
            button.setBounds (scaled ({ 420.0f, 200.0f, 96.0f, 24.0f }));
            addAndMakeVisible (button);

            // The design size is 600 × 240, which gives 300 × 120 at scale 0.5 and 900 × 360 at
            // scale 1.5.
            setSize ((int) (600 * scale), (int) (240 * scale));
        }

        // Paints the orange ground, then the section box at 10, 10 and 340 × 225 scaled. The box
        // is filled and outlined 2 pixels wide with a corner radius of 10 that is not scaled, and
        // the title's baseline sits at 18, 26 scaled.
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xffd27b08));
            const juce::Rectangle<float> box (10.0f * scale, 10.0f * scale, 340.0f * scale, 225.0f * scale);
            g.setColour (juce::Colour (0xff363a3f));
            g.fillRoundedRectangle (box, 10.0f);
            g.setColour (juce::Colour (0xffe4e4e4));
            g.drawRoundedRectangle (box, 10.0f, 2.0f);
            g.setColour (juce::Colours::white);
            g.setFont (TavrelLookAndFeel::arial (14.0f * scale, juce::Font::bold));
            g.drawSingleLineText ("LOW PASS FILTER", (int) (18 * scale), (int) (26 * scale));
        }

    private:
        // Scales x, y, width and height and truncates each one, so 65 × 1.5 = 97.5 becomes 97.
        juce::Rectangle<int> scaled (juce::Rectangle<float> r) const
        {
            return { (int) (r.getX() * scale), (int) (r.getY() * scale), (int) (r.getWidth() * scale), (int) (r.getHeight() * scale) };
        }

        float scale;
        juce::OwnedArray<QonsCont> controls;
        Envel envelope;
        LCD_Comp display { nullptr };
        QonsBut button { "SEQUENCER", 98, 5 };
    };
}

TEST (Snapshots, GalleryOfTheSoundEditorsWidgets)
{
    // juce::String (scale, 1) writes one decimal place, giving the files gallery_0.5, gallery_1.0
    // and gallery_1.5; their widths must be 300, 600 and 900.
    for (auto scale : { 0.5f, 1.0f, 1.5f })
    {
        Gallery gallery (scale);
        const auto image = WidgetTest::saveSnapshot (gallery, "gallery_" + juce::String (scale, 1));
        EXPECT_EQ (image.getWidth(), (int) (600 * scale));
    }
}

TEST (Snapshots, ParameterControlsAtTheirExtremes)
{
    QonsCont knob (nullptr);
    knob.configure (3, "Glide", 0, 16, 65, 64, 0, 127, 3, 222);

    // The knob is rendered at the minimum, middle and maximum of its 0 to 127 range.
    for (int value : { 0, 64, 127 })
    {
        showValue (knob, value);
        EXPECT_TRUE (hasInk (WidgetTest::saveSnapshot (knob, "knob_" + juce::String (value), 3.0f)));
    }

    QonsCont box (nullptr);
    // A second control with style 0 and a range of 0 to 22, shown at value 3.
    box.configure (70, "Mod Source", 0, 16, 115, 32, 0, 22, 0, 65);
    showValue (box, 3);
    EXPECT_TRUE (hasInk (WidgetTest::saveSnapshot (box, "value_box", 3.0f)));
}

TEST (Snapshots, Buttons)
{
    juce::Component strip;
    strip.setSize (420, 40);
    QonsBut flat ("SEQUENCER", 98, 5), top ("BANK", 99, 130), bank ("BANK A", 1, 135), dialog ("CANCEL", 999, 140);
    // Buttons step 102 pixels from x 5, landing at 5, 107, 209 and 311; the last one ends at 407,
    // inside the 420-pixel strip.
    int x = 5;

    for (auto* button : { &flat, &top, &bank, &dialog })
    {
        button->configure (x, 8, 96, 24, true);
        strip.addAndMakeVisible (button);
        x += 102;
    }

    EXPECT_TRUE (hasInk (WidgetTest::saveSnapshot (strip, "buttons", 2.0f)));

    // isPressed is set directly, so the pressed look renders without any mouse event.
    flat.isPressed = true;
    EXPECT_TRUE (hasInk (WidgetTest::saveSnapshot (flat, "button_pressed", 2.0f)));
}

TEST (Snapshots, ProgramList)
{
    WidgetTest::Engine engine;
    {
        // Under the bank lock, bank 0 gets the ten names in turn and the category (program × 7)
        // mod 26; program 4, for example, gets 28 mod 26 = 2.
        const juce::ScopedLock lock (engine.state->getBankLock());
        const char* names[] { "Silk Road Lead", "Deep Sub", "Glass Bells", "Brass Section", "Night Pad",
                              "Acid Line", "Vox Choir", "Wobble Bass", "Pluck Seq", "Noise Sweep" };

        for (int program = 0; program < 128; ++program)
        {
            engine.state->getBank (0)->setProgramName (program, names[program % 10]);
            engine.state->getBank (0)->setProgramCategory (program, (program * 7) % 26);
        }
    }

    QonsGrid grid (engine.state.get());
    // Uses the same columns, hit count and bar width as the grid tests, but keeps the default row
    // and font heights.
    grid.setColumnWidths ({ 50, 140, 100, 0 });
    grid.hitColumnCount = 2;
    grid.scrollBarWidth = 32;
    grid.setSize (340, 400);
    grid.fillList (0, 0);
    // The press makes a selected row appear in the picture.
    WidgetTest::Mouse (grid).press (100, 60);

    juce::Component page;
    page.setSize (340, 400);
    page.setOpaque (true);
    page.addAndMakeVisible (grid);

    struct Background final : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202326)); }
    } background;
    background.setSize (340, 400);
    page.addAndMakeVisible (background);
    // background was added after the grid, so toBack moves it behind the grid.
    background.toBack();

    EXPECT_TRUE (hasInk (WidgetTest::saveSnapshot (page, "program_list")));
}

TEST (Snapshots, KeyboardDrawerWidgets)
{
    WidgetTest::Engine engine;

    struct Drawer final : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff965805)); }
    } drawer;
    drawer.setSize (420, 200);

    WheelCnt pitch (engine.state.get(), 64, true), mod (engine.state.get(), 100, false);
    pitch.setBounds (90, 45, 31, 112);
    mod.setBounds (140, 45, 31, 112);
    VelIndClass velocity (engine.state.get());
    velocity.setBounds (20, 38, 70, 120);
    velocity.setVelocity (100);
    OctaveKeyClass octaves (engine.state.get());
    octaves.setBounds (140, 170, 269, 18);

    // The element type must be written out, because a braced list of pointers to different widget
    // classes cannot deduce one initializer_list type.
    for (auto* c : std::initializer_list<juce::Component*> { &pitch, &mod, &velocity, &octaves })
        drawer.addAndMakeVisible (c);

    EXPECT_TRUE (hasInk (WidgetTest::saveSnapshot (drawer, "keyboard_drawer", 2.0f)));
}

TEST (Snapshots, SwitchesLabelsAndSlider)
{
    struct Panel final : public juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff2a2d31));
            // Panel paints the checkbox caption itself, because by default Check_But's caption is
            // drawn through its owner's graphics.
            check.drawCaption (g);
        }

        Check_But check;
    } panel;
    panel.setSize (420, 120);

    SwitchLED led ("Use Loaded Data");
    led.isOn = true;
    led.setBounds (10, 10, 100, 30);
    QonsLabel label;
    label.text = "CH 1";
    label.fontName = "Arial";
    label.borderMode = 2;
    label.backgroundColour = juce::Colour (0xff000000);
    label.outlineColour = juce::Colour (0xff9f9f9f);
    label.setBounds (150, 15, 62, 15);
    panel.check.caption = "Clock ON/OFF";
    panel.check.captionColour = juce::Colours::white;
    panel.check.isChecked = true;
    panel.check.setBounds (10, 50, 100, 15);
    RateSlider slider;
    // Only the top-left position is set here.
    slider.setTopLeftPosition (10, 85);
    slider.setValue (420);

    for (auto* c : std::initializer_list<juce::Component*> { &led, &label, &panel.check, &slider })
        panel.addAndMakeVisible (c);

    EXPECT_TRUE (hasInk (WidgetTest::saveSnapshot (panel, "switches_labels_slider", 2.0f)));
}

TEST (Snapshots, ProgressOverlay)
{
    struct Editor final : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xffd27b08)); }
    } editor;
    editor.setSize (600, 300);
    // The overlay is built at the editor's 600 × 300 size and added over it.
    ProgBar overlay (600, 300);
    overlay.setProgress (64, "A:65");
    editor.addAndMakeVisible (overlay);

    EXPECT_TRUE (hasInk (WidgetTest::saveSnapshot (editor, "progress_overlay")));
}

TEST (Snapshots, RenameBox)
{
    RenameCnt box;
    box.setSize (180, 46);
    // The box's parts are unique_ptr members filled in here. The two buttons sit in the row below
    // the 20-pixel editor, which accepts at most 16 characters, enough for the 14 of Silk Road
    // Lead.
    box.cancelButton = std::make_unique<QonsBut> ("Cancel", 1113, 140);
    box.cancelButton->configure (0, 26, 50, 18, true);
    box.okButton = std::make_unique<QonsBut> ("OK", 1111, 140);
    box.okButton->configure (130, 26, 50, 18, true);
    box.nameEditor = std::make_unique<juce::TextEditor>();
    box.nameEditor->setInputRestrictions (16);
    box.nameEditor->setText ("Silk Road Lead");
    box.nameEditor->setBounds (0, 2, 180, 20);

    for (auto* c : std::initializer_list<juce::Component*> { box.cancelButton.get(), box.okButton.get(), box.nameEditor.get() })
        box.addAndMakeVisible (c);

    EXPECT_TRUE (hasInk (WidgetTest::saveSnapshot (box, "rename_box", 2.0f)));
}

#include "EditorTestHelpers.h"

#include "controls/ControlTable.h"
#include "controls/EditorPanel.h"
#include "controls/QonsBut.h"
#include "controls/QonsCont.h"
#include "model/ParDes.h"

/*
    The sound editor at the narrowest window, the small default size, the design size
    and a large window: every control's painting stays uncovered and apart from the
    others, the titles stay in their boxes and clear of the controls, and texts are
    legible from the small default size up.
*/

using namespace EditorTest;

namespace
{
    const int widths[] { 452, 975, 1148, 1377 };
    constexpr int smallDefaultWidth = 975;

    /** The pixels a control paints besides its background, in pixels of its parent. */
    std::vector<juce::Point<int>> findInk (QonsCont& control)
    {
        const auto image = control.createComponentSnapshot (control.getLocalBounds(), false, 1.0f);
        const auto background = control.backgroundColour.getARGB();
        std::vector<juce::Point<int>> ink;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getARGB() != background)
                    ink.push_back (control.getPosition() + juce::Point<int> (x, y));

        return ink;
    }

    juce::Rectangle<float> scaledBox (const SectionDesc& box, float s)
    {
        return { (float) box.x * s, (float) box.y * s, (float) box.w * s, (float) box.h * s };
    }

    class EditorLookTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            panel = std::make_unique<EditorPanel> (*processor);
        }

        void TearDown() override
        {
            panel.reset();
            Fixture::TearDown();
        }

        float layOut (int width)
        {
            const auto s = (float) width / 1148.0f;
            panel->setBounds (0, 0, width, (int) (700.0f * s));
            panel->setScale (s);
            return s;
        }

        /** Shows on every control the value whose text is drawn widest at the design size. */
        void showWidestTexts()
        {
            layOut (1148);

            for (int i = 0; i < panel->getNumControls(); ++i)
            {
                auto& control = *panel->getControl (i);
                int widest = control.minimum;
                float widestWidth = -1.0f;

                for (int v = control.minimum; v <= control.maximum; ++v)
                {
                    control.value = -1;
                    control.setValue (v, ParDes::getValueText (control.displayCode, v));
                    const auto width = control.placeValueText().getBounds().getWidth();

                    if (width > widestWidth)
                    {
                        widest = v;
                        widestWidth = width;
                    }
                }

                control.value = -1;
                panel->updateControl (control, widest);
            }
        }

        std::vector<QonsCont*> visibleControls() const
        {
            std::vector<QonsCont*> shown;

            for (int i = 0; i < panel->getNumControls(); ++i)
                if (auto* control = panel->getControl (i); control->isVisible() && control->section >= 0)
                    shown.push_back (control);

            return shown;
        }

        std::unique_ptr<EditorPanel> panel;
    };
}

TEST_F (EditorLookTest, NothingOverlapsAtAnyWidth)
{
    showWidestTexts();

    for (auto width : widths)
    {
        const auto s = layOut (width);
        const auto controls = visibleControls();

        // Which control painted each pixel of the panel, -1 for none.
        std::vector<int> owner ((size_t) (panel->getWidth() * panel->getHeight()), -1);

        for (auto* control : controls)
        {
            SCOPED_TRACE ("width " + std::to_string (width) + ", control " + std::to_string (control->controlIndex)
                          + " " + control->name.toStdString());

            const auto ink = findInk (*control);
            const auto firstAbove = panel->getIndexOfChildComponent (control) + 1;
            int covered = 0, shared = 0, otherControl = -1;

            for (auto point : ink)
            {
                // No sibling painted above the control hides any of its painting.
                for (int c = firstAbove; c < panel->getNumChildComponents(); ++c)
                {
                    auto* above = panel->getChildComponent (c);

                    if (above->isVisible() && above->getBounds().contains (point))
                        ++covered;
                }

                // The painting of two controls never meets.
                if (! panel->getLocalBounds().contains (point))
                    continue;

                auto& pixel = owner[(size_t) (point.y * panel->getWidth() + point.x)];

                if (pixel >= 0 && pixel != control->controlIndex)
                {
                    ++shared;
                    otherControl = pixel;
                }

                pixel = control->controlIndex;
            }

            EXPECT_EQ (covered, 0);
            EXPECT_EQ (shared, 0) << "with control " << otherControl;

            // The control leaves its box's outline (2 units wide on the edge) uncovered,
            // give or take the pixel that truncating its bounds can cost.
            const auto box = scaledBox (panel->getSection (control->section), s).reduced (s).expanded (1.0f);
            EXPECT_TRUE (box.contains (control->getBounds().toFloat())) << control->getBounds().toString();
        }

        for (int section = 0; section < panel->getSectionCount(); ++section)
        {
            SCOPED_TRACE ("width " + std::to_string (width) + ", title of section " + std::to_string (section));
            auto title = panel->placeTitle (section);

            if (title.getNumGlyphs() == 0)
                continue;

            const auto area = title.getBoundingBox (0, -1, true);
            EXPECT_TRUE (scaledBox (panel->getSection (section), s).reduced (s).contains (area)) << area.toString();

            for (auto* child : panel->getChildren())
            {
                if (child->isVisible())
                {
                    EXPECT_FALSE (child->getBounds().toFloat().intersects (area)) << child->getBounds().toString();
                }
            }

            if (width >= smallDefaultWidth)
            {
                EXPECT_GE (area.getHeight(), QonsCont::legibleTextHeight);
            }
        }
    }
}

TEST_F (EditorLookTest, TextsAreLegibleFromTheSmallDefaultSizeUp)
{
    showWidestTexts();

    for (auto width : widths)
    {
        SCOPED_TRACE ("width " + std::to_string (width));
        const auto s = layOut (width);
        const auto minimum = width >= smallDefaultWidth ? QonsCont::legibleTextHeight : 0.0f;

        for (auto* control : visibleControls())
        {
            for (const auto& text : { control->placeValueText(), control->placeName() })
            {
                if (text.glyphs.getNumGlyphs() == 0)
                    continue;

                EXPECT_GE (text.fontHeight, minimum) << "control " << control->controlIndex;

                // Below the small default size a text may shrink only to fit its place:
                // it is never smaller than at the design size times the scale unless it
                // fills its control's width.
                if (text.fontHeight < 11.0f * s)
                {
                    EXPECT_GE (text.getBounds().getWidth(), (float) control->getWidth() * 0.4f)
                        << "control " << control->controlIndex;
                }
            }
        }

        EXPECT_GE (panel->getSequencerButton().fontHeight, juce::jmin (minimum, 12.0f * s));
    }
}

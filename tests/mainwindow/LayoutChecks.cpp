/*
 * Finds layout faults in a page of a window in two ways. For texts, the window is painted twice
 * through PaintRecorder: once normally into an image, and once with every font narrowed fifty-fold
 * into a scratch image. PaintMarker components placed just below and just above the page bracket
 * the page's paint calls in the recorder's order counter. collectRuns turns the glyphs inside that
 * bracket into text runs, and makeTexts pairs the runs of the two passes by run number to flag
 * cut, hidden and shortened texts. For controls, findControlFaults walks each control's parent
 * chain, checking containment and the later siblings that overlap it.
 */
#include "LayoutChecks.h"

#include <cmath>
#include <functional>
#include <map>

namespace LayoutChecks
{
namespace
{
    /** Paints like the software renderer and records each glyph with the clip it met,
        and each opaque fill, path or picture in paint order.
    */
    class PaintRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        /** With measuring on, every text is handed out in a font fifty times narrower,
            so no text is shortened to fit its box: what is drawn then is the whole text.
        */
        PaintRecorder (const juce::Image& image, bool measuringToUse)
            : juce::LowLevelGraphicsSoftwareRenderer (image), measuring (measuringToUse) {}

        // One recorded glyph in device pixels: area is the bounds of its outline, baseline is the
        // device y of its origin, order is its place in the paint order it shares with covers and
        // marks, and run is the number of getFont calls made before it.
        struct Glyph
        {
            int number = 0;
            juce::Font font;
            juce::Rectangle<float> area;
            float baseline = 0.0f;
            // Set when any of nine sample points inside the glyph's box falls outside the clip
            // region the glyph was drawn in.
            bool clipped = false;
            int order = 0;
            int run = 0;
            juce::Colour colour;
        };

        // An opaque paint in device pixels, kept as a hit test and its place in the paint order;
        // isCovered counts it only against glyphs with a smaller order.
        struct Cover
        {
            std::function<bool (juce::Point<float>)> contains;
            int order = 0;
        };

        /** A point in the paint order, for telling which component painted what. */
        int mark()                                      { return ++order; }

        // Graphics asks for the font once for each text it lays out: a new run of glyphs.
        const juce::Font& getFont() override
        {
            // Both passes count runs in this way, and makeTexts pairs the runs of the drawn pass
            // and the measuring pass by this number.
            ++run;

            if (! measuring)
                return juce::LowLevelGraphicsSoftwareRenderer::getFont();

            // A copy kept in a member, because a reference to it is returned; a horizontal scale
            // of 1 becomes 0.02, so a word 60 pixels wide measures about 1.2.
            narrowFont = stack->font;
            narrowFont.setHorizontalScale (stack->font.getHorizontalScale() / 50.0f);
            return narrowFont;
        }

        void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
        {
            recordGlyph (glyphNumber, t);
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
        }

        // Each rectangle fill goes through recordArea, which keeps only opaque fills; the base
        // renderer still paints, so the image holds the real pixels that mostCommonColour reads.
        void fillRect (const juce::Rectangle<int>& r, bool replace) override
        {
            recordArea (r.toFloat());
            juce::LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
        }

        void fillRect (const juce::Rectangle<float>& r) override
        {
            recordArea (r);
            juce::LowLevelGraphicsSoftwareRenderer::fillRect (r);
        }

        void fillRectList (const juce::RectangleList<float>& list) override
        {
            for (auto& r : list)
                recordArea (r);

            juce::LowLevelGraphicsSoftwareRenderer::fillRectList (list);
        }

        void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
        {
            if (isOpaqueFill())
            {
                // The path is tested in its own coordinates, so each device point is mapped back
                // through the inverse of the full transform; the clip is captured now, because the
                // stack changes after this call.
                const auto toDevice = stack->transform.getTransformWith (t);
                const auto inverse = toDevice.inverted();
                const auto clip = getDeviceClip();
                addCover ([path, inverse, clip] (juce::Point<float> p)
                {
                    return clip.contains (p) && path.contains (p.transformedBy (inverse));
                });
            }

            juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
        }

        void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
        {
            // Opacity here is the colour's alpha times any transparency layer: alpha 255 inside a
            // 0.4 layer gives 0.4, and no cover is recorded.
            const auto alpha = (float) stack->fillType.colour.getAlpha() / 255.0f * stack->transparencyLayerAlpha;

            if (alpha >= 0.5f && image.isValid())
            {
                const auto inverse = stack->transform.getTransformWith (t).inverted();
                const auto clip = getDeviceClip();
                addCover ([image, inverse, clip, alpha] (juce::Point<float> p)
                {
                    if (! clip.contains (p))
                        return false;

                    const auto source = p.transformedBy (inverse);
                    const auto x = (int) std::floor (source.x), y = (int) std::floor (source.y);

                    if (! image.getBounds().contains (x, y))
                        return false;

                    // A point covers only where the source pixel, scaled by the draw alpha, is at
                    // least half opaque: a pixel of alpha 200 drawn at 0.6 gives 120, which does
                    // not count.
                    return (float) image.getPixelAt (x, y).getAlpha() * alpha >= 128.0f;
                });
            }

            juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
        }

        std::vector<Glyph> glyphs;
        std::vector<Cover> covers;

    private:
        // Only the bounds of the clip region, not its exact shape; with no clip this is empty, so
        // every cover recorded from that state contains nothing.
        juce::Rectangle<float> getDeviceClip() const
        {
            return stack->clip != nullptr ? stack->clip->getClipBounds().toFloat() : juce::Rectangle<float>();
        }

        bool isInClip (juce::Point<float> p) const
        {
            // Tests the one-pixel cell that holds the point against the clip region itself rather
            // than its bounds, so holes in the region count.
            return stack->clip != nullptr
                && stack->clip->clipRegionIntersects ({ (int) std::floor (p.x), (int) std::floor (p.y), 1, 1 });
        }

        bool isOpaqueFill() const
        {
            const auto& fill = stack->fillType;
            // A colour fill uses its alpha, any other fill its overall opacity; the result must
            // reach one half, once multiplied by the transparency layer.
            const auto alpha = fill.isColour() ? fill.colour.getFloatAlpha() : fill.getOpacity();
            return alpha * stack->transparencyLayerAlpha >= 0.5f;
        }

        void addCover (std::function<bool (juce::Point<float>)> contains)
        {
            // Shares the counter with glyphs and marks, so a cover's order tells whether it was
            // painted after a given glyph.
            covers.push_back ({ std::move (contains), ++order });
        }

        void recordArea (juce::Rectangle<float> r)
        {
            if (! isOpaqueFill())
                return;

            // Mapped to device pixels and trimmed to the clip's bounds; a fill wholly outside the
            // clip trims to empty and leaves no cover.
            const auto area = r.transformedBy (stack->transform.getTransform()).getIntersection (getDeviceClip());

            if (! area.isEmpty())
                addCover ([area] (juce::Point<float> p) { return area.contains (p); });
        }

        void recordGlyph (int glyphNumber, const juce::AffineTransform& t)
        {
            const auto& font = stack->font;
            juce::Path outline;

            if (auto typeface = font.getTypefacePtr())
                typeface->getOutlineForGlyph (glyphNumber, outline);

            // A glyph without an outline leaves no record at all, which is why collectRuns has to
            // infer spaces from gaps.
            if (outline.isEmpty())
                return;

            // Outlines are in units of the font height, so they are scaled by the height (times
            // the horizontal scale in x) before the draw transform: at 13 pixels, an outline width
            // of 0.5 becomes 6.5.
            const auto toDevice = juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight())
                                      .followedBy (stack->transform.getTransformWith (t));

            Glyph glyph;
            glyph.number = glyphNumber;
            glyph.font = font;
            glyph.area = outline.getBoundsTransformed (toDevice);
            // The device y of the glyph origin; collectRuns compares these values to tell one line
            // from the next.
            glyph.baseline = juce::Point<float> (0.0f, 0.0f).transformedBy (stack->transform.getTransformWith (t)).y;
            glyph.order = ++order;
            glyph.run = run;
            glyph.colour = stack->fillType.colour;

            // The glyph's box, a little inside its edges, must lie in the region it may paint.
            const auto inner = glyph.area.reduced (juce::jmin (0.75f, glyph.area.getWidth() * 0.25f),
                                                   juce::jmin (0.75f, glyph.area.getHeight() * 0.25f));

            // The inset is at most 0.75 pixels, or a quarter of a small side (a glyph 2 pixels
            // wide is inset 0.5), so anti-aliased edges that touch the clip do not count. If any
            // corner, edge middle or the centre lies outside the clip, the glyph is clipped.
            for (auto fx : { 0.0f, 0.5f, 1.0f })
                for (auto fy : { 0.0f, 0.5f, 1.0f })
                    if (! isInClip (inner.getRelativePoint (fx, fy)))
                        glyph.clipped = true;

            glyphs.push_back (glyph);
        }

        // Order numbers start at 1, and glyphs, covers and marks all draw from this one counter.
        int order = 0;
        int run = 0;
        const bool measuring;
        juce::Font narrowFont;
    };

    /** Records where in the paint order it was painted. */
    class PaintMarker final : public juce::Component
    {
    public:
        // The marker paints nothing; markToSet receives the order number current when it paints,
        // and keeps its starting value if it is never painted.
        PaintMarker (PaintRecorder& recorderToUse, int& markToSet)
            : recorder (recorderToUse), mark (markToSet)
        {
            // It takes no clicks, so while it sits in the tree it does not change which component
            // a mouse event reaches.
            setInterceptsMouseClicks (false, false);

            // Painted even where an opaque page above leaves it no room.
            setPaintingIsUnclipped (true);
        }

        void paint (juce::Graphics&) override    { mark = recorder.mark(); }

    private:
        PaintRecorder& recorder;
        int& mark;
    };

    /** The character each glyph number of a font stands for, printable ASCII only. */
    juce::String glyphText (const juce::Font& font, int glyphNumber)
    {
        // The maps are cached per font for as long as the process runs; the key joins the typeface
        // name, the style and the name of the typeface object.
        static std::map<juce::String, std::map<int, juce::juce_wchar>> maps;
        const auto key = font.getTypefaceName() + "/" + font.getTypefaceStyle() + "/" + juce::String (font.getTypefacePtr() != nullptr ? font.getTypefacePtr()->getName() : juce::String());
        auto& map = maps[key];

        // Built once per key by laying out the characters 33 to 126 and pairing each glyph number
        // with its character; any other glyph number reads as '?'.
        if (map.empty())
        {
            juce::String printable;

            for (juce::juce_wchar c = 33; c < 127; ++c)
                printable += juce::String::charToString (c);

            juce::Array<int> numbers;
            juce::Array<float> offsets;
            font.getGlyphPositions (printable, numbers, offsets);

            // Bounded by both sizes in case layout returns fewer numbers; when two characters
            // share a glyph number, emplace keeps the first.
            for (int i = 0; i < numbers.size() && i < printable.length(); ++i)
                map.emplace (numbers[i], printable[i]);
        }

        const auto found = map.find (glyphNumber);
        return found != map.end() ? juce::String::charToString (found->second) : juce::String ("?");
    }

    // Samples the glyph's centre and the four points a quarter in from its corners; a cover
    // painted later that contains any of them hides the glyph, while earlier paints such as its
    // own background never count.
    bool isCovered (const PaintRecorder& recorder, const PaintRecorder::Glyph& glyph)
    {
        const auto& a = glyph.area;
        const juce::Point<float> samples[] { a.getCentre(), a.getRelativePoint (0.25f, 0.25f), a.getRelativePoint (0.75f, 0.25f),
                                             a.getRelativePoint (0.25f, 0.75f), a.getRelativePoint (0.75f, 0.75f) };

        for (const auto& cover : recorder.covers)
            if (cover.order > glyph.order)
                for (auto p : samples)
                    if (cover.contains (p))
                        return true;

        return false;
    }

    /** The glyphs of one text that Graphics laid out, as drawn by one pass. */
    struct Run
    {
        juce::String text;
        // Counts glyphs only, not the spaces that were inserted, so runs of the two passes compare
        // equal even when their gaps differ.
        int glyphCount = 0;
        std::vector<const PaintRecorder::Glyph*> glyphs;
    };

    /** The runs of glyphs painted between two points of the paint order, by run number. */
    std::map<int, Run> collectRuns (const PaintRecorder& recorder, int firstOrder, int lastOrder)
    {
        std::map<int, Run> runs;

        for (const auto& glyph : recorder.glyphs)
        {
            // The bounds are inclusive; the markers' own order numbers fall on the bounds and are
            // never glyphs, so only paint calls between the markers are kept.
            if (glyph.order < firstOrder || glyph.order > lastOrder)
                continue;

            // Run numbers count across the whole paint, so the keys kept here may start anywhere
            // and skip numbers.
            auto& run = runs[glyph.run];

            // Spaces are not drawn: a gap wider than a fifth of the height stands for one.
            if (! run.glyphs.empty())
            {
                const auto& previous = *run.glyphs.back();
                const auto gap = glyph.area.getX() - previous.area.getRight();

                // A change of baseline over half a pixel, or a gap over a fifth of the scaled
                // height, adds a space: at height 13 and scale 1, that is a gap over 2.6 pixels;
                // in the measuring pass the threshold shrinks fifty-fold along with the font.
                if (std::abs (previous.baseline - glyph.baseline) > 0.5f || gap > 0.2f * glyph.font.getHeight() * glyph.font.getHorizontalScale())
                    run.text << " ";
            }

            run.text << glyphText (glyph.font, glyph.number);
            ++run.glyphCount;
            run.glyphs.push_back (&glyph);
        }

        return runs;
    }

    /** The colour most pixels of an area of the painted image show: for a line of text,
        the ground between its strokes.
    */
    juce::Colour mostCommonColour (const juce::Image& image, juce::Rectangle<float> area)
    {
        // Counts exact ARGB values over every pixel the area touches, trimmed to the image.
        std::map<juce::uint32, int> counts;
        const auto pixels = area.getSmallestIntegerContainer().getIntersection (image.getBounds());

        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                ++counts[image.getPixelAt (x, y).getARGB()];

        // On a tie the smaller ARGB value wins, being first in map order; an area wholly outside
        // the image gives a default-constructed colour.
        auto best = counts.cbegin();

        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it->second > best->second)
                best = it;

        return best != counts.cend() ? juce::Colour (best->first) : juce::Colour();
    }

    std::vector<DrawnText> makeTexts (const PaintRecorder& drawn, const juce::Image& image,
                                      const std::map<int, Run>& drawnRuns, const std::map<int, Run>& wholeRuns)
    {
        std::vector<DrawnText> texts;

        for (const auto& [number, run] : drawnRuns)
        {
            DrawnText text;
            text.text = run.text;
            // Font height, starting area and colour come from the first glyph; the area then grows
            // to the union of all the glyphs.
            text.fontHeight = run.glyphs.front()->font.getHeight();
            text.area = run.glyphs.front()->area;
            text.colour = run.glyphs.front()->colour;

            for (auto* glyph : run.glyphs)
            {
                text.area = text.area.getUnion (glyph->area);
                text.cut = text.cut || glyph->clipped;
                text.hidden = text.hidden || isCovered (drawn, *glyph);
            }

            // Fewer glyphs than the whole text has: Graphics shortened it to fit its box.
            const auto whole = wholeRuns.find (number);
            // A run of the same number with more glyphs in the measuring pass means the drawn text
            // lost characters: 'Instruments' in a 40-pixel box draws fewer glyphs than the
            // narrowed whole word does.
            text.shortened = run.text.endsWith ("...")
                          || (whole != wholeRuns.end() && whole->second.glyphCount > run.glyphCount);

            // The report then names the whole text rather than its shortened form.
            if (text.shortened && whole != wholeRuns.end())
                text.text = whole->second.text;

            // Read from the drawn pass's image, never from the scratch image of the narrowed pass.
            text.background = mostCommonColour (image, text.area);
            texts.push_back (text);
        }

        // Two texts on top of each other hide each other.
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (texts[i].area.reduced (0.5f).intersects (texts[j].area.reduced (0.5f)))
                    texts[i].hidden = texts[j].hidden = true;

        return texts;
    }
}

//==============================================================================
juce::String DrawnText::describe() const
{
    juce::StringArray faults;

    if (cut)        faults.add ("cut");
    if (hidden)     faults.add ("hidden");
    if (shortened)  faults.add ("shortened");

    // Gives, for example, 'OK' at the rounded x y w h, height 13.0, followed by ": cut, hidden"
    // when either flag is set.
    return "'" + text + "' at " + area.toNearestInt().toString() + " height " + juce::String (fontHeight, 1)
           + (faults.isEmpty() ? juce::String() : ": " + faults.joinIntoString (", "));
}

namespace
{
    /** Paints the window once and returns the runs the page painted. */
    std::map<int, Run> paintAndCollect (juce::Component& window, juce::Component& page, PaintRecorder& recorder)
    {
        // Without markers (the page is the window, or has no parent), the bracket spans every
        // order, so every run counts as the page's.
        int before = 0, after = std::numeric_limits<int>::max();
        std::unique_ptr<PaintMarker> below, above;

        // Markers just below and just above the page tell which paint calls were the page's.
        if (&page != &window && page.getParentComponent() != nullptr)
        {
            auto& parent = *page.getParentComponent();

            // below goes in at the page's index, so it paints just before the page; above goes one
            // past the page's new index, so it paints just after the page and before any later
            // sibling.
            below = std::make_unique<PaintMarker> (recorder, before);
            above = std::make_unique<PaintMarker> (recorder, after);

            for (auto* marker : { below.get(), above.get() })
            {
                // Same always-on-top flag and same bounds, so the z-order keeps the markers beside
                // the page and they paint wherever the page's area is painted.
                marker->setAlwaysOnTop (page.isAlwaysOnTop());
                marker->setBounds (page.getBounds());
            }

            parent.addAndMakeVisible (*below, parent.getIndexOfChildComponent (&page));
            parent.addAndMakeVisible (*above, parent.getIndexOfChildComponent (&page) + 1);
        }

        {
            juce::Graphics g (recorder);
            window.paintEntireComponent (g, true);
        }

        if (below != nullptr)
        {
            // This restores the child list; unique_ptr deletes the markers only when the function
            // returns, which is after they have been removed.
            page.getParentComponent()->removeChildComponent (below.get());
            page.getParentComponent()->removeChildComponent (above.get());
        }

        return collectRuns (recorder, before, after);
    }
}

std::vector<DrawnText> findDrawnTexts (juce::Component& window, juce::Component& page)
{
    // At least one pixel each way, so a window without a size still gets an image.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, window.getWidth()), juce::jmax (1, window.getHeight()), true);
    // The measuring pass paints into its own image, so the narrowed text never reaches the pixels
    // that mostCommonColour reads.
    juce::Image scratch (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);

    PaintRecorder drawn (image, false);
    PaintRecorder whole (scratch, true);
    // Both passes paint the same tree with fresh markers, so in each pass the same run number
    // stands for the same text.
    const auto drawnRuns = paintAndCollect (window, page, drawn);
    const auto wholeRuns = paintAndCollect (window, page, whole);

    return makeTexts (drawn, image, drawnRuns, wholeRuns);
}

juce::StringArray findTextFaults (juce::Component& window, juce::Component& page)
{
    juce::StringArray faults;

    // Each line starts with the page's class and name, then the text's own description.
    for (const auto& text : findDrawnTexts (window, page))
        if (! text.isFine())
            faults.add (describe (page) + ": " + text.describe());

    return faults;
}

float contrastRatio (juce::Colour a, juce::Colour b)
{
    // Relative luminance: each sRGB channel is linearised, then weighted. Adding 0.05 to both
    // luminances makes black on white 1.05 / 0.05 = 21.
    auto luminance = [] (juce::Colour c)
    {
        auto linear = [] (juce::uint8 value)
        {
            const auto v = (float) value / 255.0f;
            // For channel 0x77 (119), v is 0.467 and the linear value is about 0.184; against
            // white this gives 1.05 / 0.234 ≈ 4.48.
            return v <= 0.03928f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f);
        };

        return 0.2126f * linear (c.getRed()) + 0.7152f * linear (c.getGreen()) + 0.0722f * linear (c.getBlue());
    };

    const auto la = luminance (a), lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
}

juce::Rectangle<int> boundsInWindow (juce::Component& window, juce::Component& component)
{
    // Maps through every transform between the two components, so a component inside a scaled page
    // reports scaled bounds.
    return window.getLocalArea (&component, component.getLocalBounds());
}

juce::String describe (juce::Component& component)
{
    // The name the compiler's typeid gives, which can be a mangled form.
    auto name = juce::String (typeid (component).name());

    // A button that has text shows it in double quotes; otherwise a non-empty component name shows
    // in single quotes.
    if (auto* button = dynamic_cast<juce::Button*> (&component); button != nullptr && button->getButtonText().isNotEmpty())
        name << " \"" << button->getButtonText() << "\"";
    else if (component.getName().isNotEmpty())
        name << " '" << component.getName() << "'";

    return name;
}

juce::Array<juce::Component*> shownChildren (juce::Component& page)
{
    juce::Array<juce::Component*> children;

    // Direct children only; children that are hidden or have no size are left out.
    for (auto* child : page.getChildren())
        if (child->isVisible() && ! child->getBounds().isEmpty())
            children.add (child);

    return children;
}

juce::StringArray findControlFaults (juce::Component& window, const juce::Array<juce::Component*>& controls,
                                     const juce::Array<juce::Component*>& allowedAbove)
{
    juce::StringArray faults;

    for (auto* control : controls)
    {
        // Null, hidden or sizeless controls are passed over without a fault line.
        if (control == nullptr || ! control->isVisible() || control->getBounds().isEmpty())
            continue;

        const auto area = boundsInWindow (window, *control);
        const auto where = describe (*control) + " " + area.toString();

        if (! window.getLocalBounds().contains (area))
            faults.add (where + ": outside the window");

        // Each component it sits in clips it; whatever a component's later siblings cover
        // is painted over it.
        for (auto* child = control; child != &window && child->getParentComponent() != nullptr;
             child = child->getParentComponent())
        {
            // Walks up from the control. At each level the parent must hold the control's whole
            // window area (the window itself is checked above), and siblings after child, which
            // paint over it, must not overlap it.
            auto* parent = child->getParentComponent();

            if (parent != &window && ! boundsInWindow (window, *parent).contains (area))
                faults.add (where + ": outside " + describe (*parent));

            // Compared in the parent's pixels: mapped through a scaled page, controls that
            // only touch would seem to overlap by the rounding.
            const auto inParent = parent->getLocalArea (control, control->getLocalBounds());

            // Only later siblings are checked, since earlier ones paint underneath; components in
            // allowedAbove are let through.
            for (int i = parent->getIndexOfChildComponent (child) + 1; i < parent->getNumChildComponents(); ++i)
            {
                auto* sibling = parent->getChildComponent (i);

                if (sibling->isVisible() && ! allowedAbove.contains (sibling)
                     && parent->getLocalArea (sibling, sibling->getLocalBounds()).intersects (inParent))
                    faults.add (where + ": under " + describe (*sibling) + " " + boundsInWindow (window, *sibling).toString());
            }

            if (parent == &window)
                break;
        }
    }

    return faults;
}

juce::StringArray findPageFaults (juce::Component& window, juce::Component& page,
                                  const juce::Array<juce::Component*>& allowedAbove)
{
    // Control faults come first, then text faults.
    auto faults = findControlFaults (window, shownChildren (page), allowedAbove);
    faults.addArray (findTextFaults (window, page));
    return faults;
}
}

/*
 * Defines each picture function through one macro: with the image header present, each returns its
 * PNG bytes decoded through the framework's image cache, otherwise an invalid image; the macro is
 * undefined after its last use.
 */
#include "WidgetPictures.h"

#if __has_include("TavrelImages.h")
 #include "TavrelImages.h"

 // resource##Size pastes the name to reach the byte count generated beside each resource; repeated
 // calls for one picture reuse the decoded image while it stays in the cache.
 #define TAVREL_WIDGET_PICTURE(function, resource)                                 \
    juce::Image WidgetPictures::function()                                         \
    {                                                                              \
        return juce::ImageCache::getFromMemory (TavrelImages::resource,            \
                                                TavrelImages::resource##Size);     \
    }
#else
 // A tree without its pictures still builds; the painters skip invalid images.
 #define TAVREL_WIDGET_PICTURE(function, resource)                                 \
    juce::Image WidgetPictures::function() { return {}; }
#endif

// Each line names an accessor declared in WidgetPictures.h and the generated resource it loads;
// with the image header present, a resource name it lacks fails to compile.
TAVREL_WIDGET_PICTURE (knobStrip,          knob_strip_png)
TAVREL_WIDGET_PICTURE (knobStripCentred,   knob_strip_centred_png)
TAVREL_WIDGET_PICTURE (valueBox,           value_box_png)
TAVREL_WIDGET_PICTURE (valueArrow,         value_arrow_png)
TAVREL_WIDGET_PICTURE (valueFrame,         value_frame_png)
TAVREL_WIDGET_PICTURE (controlLed,         control_led_png)
TAVREL_WIDGET_PICTURE (envelopeBackground, envelope_background_png)
TAVREL_WIDGET_PICTURE (glass,              glass_png)
TAVREL_WIDGET_PICTURE (lcd,                lcd_png)
TAVREL_WIDGET_PICTURE (gridBackground,     grid_background_png)
TAVREL_WIDGET_PICTURE (gridThumb,          grid_thumb_png)
TAVREL_WIDGET_PICTURE (wheelStrip,         wheel_strip_png)
TAVREL_WIDGET_PICTURE (switchLed,          switch_led_png)
TAVREL_WIDGET_PICTURE (checkOn,            check_on_png)
TAVREL_WIDGET_PICTURE (checkOff,           check_off_png)
TAVREL_WIDGET_PICTURE (checkPressed,       check_pressed_png)
TAVREL_WIDGET_PICTURE (velocityFrame,      velocity_frame_png)
TAVREL_WIDGET_PICTURE (octaveStrip,        octave_strip_png)
TAVREL_WIDGET_PICTURE (sliderTrack,        slider_track_png)
TAVREL_WIDGET_PICTURE (sliderPressed,      slider_pressed_png)
TAVREL_WIDGET_PICTURE (globalToggle,       global_toggle_png)
TAVREL_WIDGET_PICTURE (closeBox,           close_box_png)

#undef TAVREL_WIDGET_PICTURE

#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

/** The window sizes the layout tests of the drawer and the sequencer check, in both
    builds: the narrowest window, the small default, the design size and the widest, each
    in the design's proportions with the height rounded down and rounded to the nearest
    pixel (the two differ where a rounding shortfall can show).
*/
namespace WindowSizes
{
    struct Size
    {
        int width, height;

        friend std::ostream& operator<< (std::ostream& out, const Size& size)
        {
            return out << size.width << " x " << size.height;
        }
    };

    inline constexpr Size all[] { { 452, 275 }, { 452, 276 }, { 975, 594 }, { 975, 595 },
                                  { 1148, 700 }, { 1377, 839 }, { 1377, 840 } };

    /** true: the controller build. */
    using Param = std::tuple<bool, Size>;

    inline auto everySizeInBothBuilds()
    {
        return ::testing::Combine (::testing::Bool(), ::testing::ValuesIn (all));
    }

    inline std::string name (const ::testing::TestParamInfo<Param>& info)
    {
        const auto& size = std::get<1> (info.param);
        return std::string (std::get<0> (info.param) ? "Controller_" : "Instrument_")
               + std::to_string (size.width) + "x" + std::to_string (size.height);
    }

    /** The sizes whose renders are written for a person to look at. */
    inline bool isRendered (const Size& size, bool controllerBuild)
    {
        return ! controllerBuild && (size.width == 452 || size.width == 975) && size.height * 1148 >= size.width * 700;
    }
}

/*
 * Replays a recorded wire through the NRPN controller sequence that the simulated synthesizer
 * decodes, listing what it would apply.
 */
#pragma once

#include "FakePortDriver.h"

#include <utility>
#include <vector>

/** Every value the synthesizer applies, in the order the messages reach it: number, value. */
inline std::vector<std::pair<int, int>> nrpnApplications (const std::vector<FakePortDriver::SentMessage>& wire)
{
    std::vector<std::pair<int, int>> applied;
    /* Parts start at 0 and persist between values; for example, 99=3, 98=5, 6=1 and then 38=2
       yields (389, 130). */
    int msb = 0, lsb = 0, valueMsb = 0;

    for (const auto& sent : wire)
    {
        const auto& m = sent.message;

        if (! m.isController())
            continue;

        switch (m.getControllerNumber())
        {
            case 99: msb = m.getControllerValue(); break;
            case 98: lsb = m.getControllerValue(); break;
            case 6:  valueMsb = m.getControllerValue(); break;
            case 38: applied.push_back ({ msb * 128 + lsb, valueMsb * 128 + m.getControllerValue() }); break;
            default: break;
        }
    }

    return applied;
}

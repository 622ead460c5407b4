#pragma once

#include "sim/SimulatedSynth.h"

#include <set>
#include <vector>

/** What the simulated synthesizer heard of notes: the notes sounding after all its
    note messages, and every note-on and note-off in order.
*/
struct NoteTally
{
    std::set<int> sounding;
    std::vector<int> ons, offs;
    std::vector<int> velocities;

    static NoteTally of (const SimulatedSynth& synth)
    {
        NoteTally tally;

        for (const auto& m : synth.getReceivedMessages())
        {
            if (m.isNoteOn())
            {
                tally.sounding.insert (m.getNoteNumber());
                tally.ons.push_back (m.getNoteNumber());
                tally.velocities.push_back (m.getVelocity());
            }
            else if (m.isNoteOff())
            {
                tally.sounding.erase (m.getNoteNumber());
                tally.offs.push_back (m.getNoteNumber());
            }
        }

        return tally;
    }

    /** Every note-on has exactly one note-off for the same note. */
    bool isBalanced() const
    {
        std::multiset<int> a (ons.begin(), ons.end()), b (offs.begin(), offs.end());
        return a == b;
    }
};

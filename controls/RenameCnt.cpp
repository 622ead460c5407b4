/*
 * Fills the rename box's container with its dark background colour.
 */
#include "RenameCnt.h"

RenameCnt::RenameCnt() = default;

RenameCnt::~RenameCnt() = default;

void RenameCnt::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff221414));
}

// The chunk header of a VST2-compatible bank, as the VST3 wrapper writes it in
// front of the plug-in state. The wrapper includes this file inside a namespace,
// so it must include nothing itself.

#pragma once

struct fxBank
{
    int chunkMagic;
    int byteSize;
    int fxMagic;
    int version;
    int fxID;
    int fxVersion;
    int numPrograms;
    int currentProgram;
    char future[124];

    union
    {
        struct
        {
            int size;
            char chunk[1];
        } data;
    } content;
};

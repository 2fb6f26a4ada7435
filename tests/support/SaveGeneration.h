#pragma once

#include "support/Fastini.h"

#include <string>

// The settings of one save generation: a generation number and enough keys that a save
// takes many writes, every value naming the generation, so that a file mixing two
// generations or cut short is told from a whole one.
void WriteGeneration(TFastIniFile& ini, long generation);

// The generation number a settings file names; -1 when it names none.
long GenerationOf(const TFastIniFile& ini);

#pragma once

#include "FaultTable.h"

#include <string>

// The file that stands for path once the server's copy has been replaced: a
// file of its own beside it ("<path>.replaced-same" or "<path>.replaced-size"),
// made on first use, so it has new validators. Same size: every byte changed;
// other size: the same, and 64 KiB more. "" when it cannot be made.
std::string replacedFile(const std::string& path, Replacement kind);

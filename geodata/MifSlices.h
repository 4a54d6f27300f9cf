#pragma once
// The objects of an interchange file read in slices on every core. The
// objects after the header are cut at lines that start with an object
// keyword, about a given number of bytes apart; each slice is read on its own
// (MifObjects) from the one open file, and the slices are joined in the
// order of the file into what reading it from front to back gives: the same
// objects and styles, the same fonts in the same order, and the same failure
// with the same line number.
#include <cstddef>

#include "geodata/QMMapDecl.h"
#include "platform/ParallelFor.h"

class TTokenFile;

// Reads the objects from where `tokens` stands, after the header, to the end
// of its file: in slices of about `sliceBytes` when the rest is larger and
// there are cores to share it, else as one slice. `observer` is told of the
// joins (ParallelInOrder). The array returned holds no room beyond its
// objects; a failure is raised as reading from front to back raises it.
MapObjectArray ReadMifObjectsInSlices(TTokenFile& tokens, std::size_t sliceBytes, const TJoinObserver& observer);

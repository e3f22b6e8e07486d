#pragma once
// The prepared ground mesh in the form the height tree and its cache take.
#include "world/heighttree/hatground.h"

class GroundMesh;

// Numbers the mesh's corner vertices in preorder of their tree (the order
// of the cache file) and lists them with their adjusted heights; each
// triangle takes its corners' numbers and its midpoints' adjusted heights.
void HatGroundFromMesh(GroundMesh& mesh, HatGround& ground);

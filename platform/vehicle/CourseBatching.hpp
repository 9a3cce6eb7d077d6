// CourseBatching: a built course's still visuals drawn in few meshes. Road
// pieces, rails, lips, gates and the finish arch never move, so after the
// course is built their meshes are merged (MeshMerge.hpp) into one mesh per
// material and per chunk of the course: each material's objects in the order
// they were built (the pieces', along the course), cut where a chunk would
// grow wider than kChunkMetres, so what lies out of view is still left out.
// The chunks are drawn by renderers under "Batched". Meshes
// that several still objects share (the checkpoints' flags) stay as they are:
// they already draw as one instanced draw.
//
// Still means: the object and every object above it (up to the course) is
// active, carries nothing but renderers and box colliders, and is untagged or
// one of the markers no script moves or hides (checkpoints, whose box is
// switched off when passed; the finish). So moving and rotating platforms
// (their bodies), coins (spinners), zones (triggers a script may hide or
// remove, and their signs and shapes), hidden barriers and props stay apart.
//
// Visuals only: the colliders and the pieces' objects stay exactly as built;
// their renderers are switched off.
#pragma once

namespace sr {

class Transform;

namespace CourseBatching {

constexpr float kChunkMetres = 150.f;

// Merges the still visuals under `course` (a course builder's object, just
// built). Returns the number of renderers switched off.
int MergeStillVisuals(Transform& course);

} // namespace CourseBatching
} // namespace sr

// The render layer: what the 3D scene and the 2D layer over it are made of,
// and the renderer and window that show them.
//
//   Texture, Mesh, Material      assets (CPU side; the renderer uploads them)
//   MeshRenderer, Camera, Light, RenderSettings, TextMesh   scene components
//   UiDrawList                   the 2D layer the UI fills each frame
//   Renderer                     the Subsystem that plans and counts each frame
//   GlDevice                     draws a plan with OpenGL 3.3 core / GLES 3.0
//   WindowBackend                the SDL2 window, its events and screenshots
//
// Conventions for every file here: the world is left-handed, +X right, +Y up,
// +Z forward; cameras look along +Z of their transform; triangles are
// clockwise seen from their front (Mesh.hpp); a Quad faces -Z, towards a
// camera looking along +Z; 3D uvs start at the bottom left of a picture, UI
// uvs at its top left (Texture.hpp). Headless runs have no device: the plan is
// built and counted and nothing draws.
#pragma once

namespace sr {

// Registers this layer's component and asset classes (and asset loaders) with
// the engine. Called once at start-up by the app and by the test harness.
void RegisterRenderModule();

} // namespace sr

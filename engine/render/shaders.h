// The sources of the renderer's shader programs. The mesh program is built in variants from
// the same text: BAIZE_CLOTH adds the detail picture, the nap and the cushion edge,
// BAIZE_COAT the room's cube map, BAIZE_BAKED reads the lamps' light from a light map
// (see kMeshFs).
#pragma once

namespace engine::shaders {

// The first lines of every shader: the version of GLES 3.0 or desktop GL 3.3, and the
// precision of the fragment shaders' colour work: mediump (`mediumColour`, for a GPU) or highp.
const char* preamble(bool gles, bool mediumColour);

extern const char* const kMeshVs;      // lit meshes and the blob shadows
extern const char* const kMeshFs;      // lit meshes, and baked ones
extern const char* const kShadowFs;    // blob shadows under the balls
extern const char* const kParticleVs;  // stars and touch feedback
extern const char* const kParticleFs;
extern const char* const kUiVs;  // the interface's draw list
extern const char* const kUiFs;
extern const char* const kFullscreenVs;  // a triangle over the whole target, for the passes below
extern const char* const kCopyFs;        // one picture into another
extern const char* const kBlurFs;        // one direction of the separable blur
extern const char* const kFxaaFs;        // the edge filter

}  // namespace engine::shaders

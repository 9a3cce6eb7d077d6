/*
 * Draws a finished FramePlan with OpenGL: an optional shadow map, then the sky, opaque and
 * transparent mesh batches, and the UI on top. Init must succeed before Draw does any work, and a
 * GL context must be current for every call. Meshes and textures are uploaded on first use and
 * again when their version changes, then freed at the start of a later Draw once their asset is
 * reported dead. All model matrices of a frame share one instance buffer, which has to be filled
 * before the shadow and mesh passes read it. The last bound vertex array and texture are
 * remembered to skip repeated binds, so code that binds or deletes either must keep those two
 * fields true.
 */
#include "platform/render/GlDevice.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Log.hpp"
#include "platform/render/GpuLifetime.hpp"

namespace sr {
namespace {

// The shader bodies below carry no version line, because GLSL wants it ahead of everything else;
// Compile puts one of these two headers in front. The ES one also sets a float precision, as ES
// fragment shaders have no default for it.
constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Attribute slots shared by the mesh VAOs and the shaders.
constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kModel = 3; // kModel takes 3..6

// What every instanced draw reads: the corner and its instance's model matrix.
constexpr const char* kInstanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
)";

// Joined behind kInstanceInputs, which declares the position, the matrix columns and uViewProj.
// The inverse transpose keeps normals perpendicular to their surface when a model is scaled
// unevenly; their length is put right in the fragment shader.
constexpr const char* kMeshVertex = R"(
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform vec4 uUvTransform; // scale xy, offset zw
uniform float uUnlit;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // Unlit draws need no normal.
    vNormal = uUnlit > 0.5 ? vec3(0.0, 1.0, 0.0) : transpose(inverse(mat3(model))) * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProj * world;
}
)";

// Light is ambient plus diffuse times the shadow factor, with the highlight added on top; faces
// turned from the light skip the shadow lookup. Emission is added before the fog, so glowing
// things fade with distance too. The fog curve is smooth at both ends: with a range of 100 to 300,
// a point at 150 metres has f = 0.25 and takes 0.0625 × 2.5, about 16%, of the fog colour. Alpha
// is left as it was.
constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform vec2 uFogRange; // start, end (metres from the camera); end <= start: no fog
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uLightDir;   // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix; // world to the map's texture space (xy) and depth (z)
uniform float uShadowOn;    // 0: no map; 1: one filtered lookup; 2: four
uniform float uShadowTexel; // one texel of the map in its texture space
out vec4 fragColor;
// How much of the sun reaches this point: 1 lit .. 0 in a caster's shadow.
float Sunlight(vec3 n, vec3 l) {
    if (uShadowOn < 0.5) return 1.0;
    // Pushed off the surface a little, more where the sun grazes it, so a
    // surface never shadows itself.
    float grazing = 1.0 - max(dot(n, l), 0.0);
    vec4 p = uShadowMatrix * vec4(vWorld + n * (0.04 + 0.08 * grazing), 1.0);
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // Below the map's depth range counts as its far end: shadowed only under a caster.
    float depth = min(p.z - 0.0015, 1.0);
    if (uShadowOn < 1.5) return texture(uShadowMap, vec3(p.xy, depth));
    // Four filtered lookups a texel apart: a soft edge three texels wide.
    vec2 o = vec2(uShadowTexel);
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), depth));
    sum += texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), depth));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), depth));
    sum += texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), depth));
    return sum * 0.25;
}
void main() {
    // 3D uvs start at the picture's bottom row; its rows are stored top first.
    vec4 base = uColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    vec3 rgb = base.rgb;
    vec3 toEye = uCamera - vWorld;
    float dist = length(toEye);
    if (uUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        vec3 l = -uLightDir;
        float diffuse = max(dot(n, l), 0.0);
        // Blinn-Phong highlight, a sheen rather than a mirror.
        vec3 h = normalize(l + toEye / max(dist, 0.001));
        float shine = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), 40.0) * 0.35 : 0.0;
        float sun = diffuse > 0.0 ? Sunlight(n, l) : 1.0;
        rgb = base.rgb * (uAmbient + uLightColor * diffuse * sun) + uLightColor * shine * sun;
    }
    rgb += uEmission;
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((dist - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f * f * (3.0 - 2.0 * f));
    }
    fragColor = vec4(rgb, base.a);
}
)";

// The shadow map's casters: depth only.
constexpr const char* kDepthVertex = R"(
void main() {
    gl_Position = uViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Has no outputs: the rasteriser writes the depth by itself, but the program still gets a fragment
// stage, which ES requires.
constexpr const char* kDepthFragment = R"(
void main() {}
)";

// Needs no vertex buffer, since the corners come from gl_VertexID: (-1, -1), (3, -1) and (-1, 3).
// The part of that triangle inside the clip square is the whole screen, without the diagonal seam
// of two triangles.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle over the whole screen.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Each pixel is taken back to world space on the near and the far plane, and the line between the
// two gives the view direction. Above the horizon the colour moves towards uTop by height; below
// it uGround is reached in full at dir.y = -1/6, about 10 degrees down.
constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 nearPoint = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    vec3 rgb;
    if (dir.y >= 0.0) {
        rgb = mix(uHorizon, uTop, pow(dir.y, 0.6));
    } else {
        rgb = mix(uHorizon, uGround, min(-dir.y * 6.0, 1.0));
    }
    fragColor = vec4(rgb, 1.0);
}
)";

// Positions come in window pixels with the origin at the top left, so y is flipped on the way to
// clip space. On an 800 × 600 screen the point (400, 150) lands at (0, 0.5).
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The vertex colour tints the picture; commands without one are given the white texture, which
// leaves the colour alone. The uvs are used unflipped, unlike in the mesh shader.
constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// With a buffer bound, GL reads the pointer argument of its attribute and index calls as a byte
// offset into that buffer.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Compiles one stage and returns its name, which the caller must delete, or 0 after logging the
// driver's message. The name argument serves the log only.
GLuint CompileStage(GLenum stage, const std::string& source, const char* name) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("shader ") + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

// Makes no GL call, so the object may be built before there is a context. The flag picks the
// shader header and whether the compiler can be released without asking for an extension.
GlDevice::GlDevice(bool gles) : gles_(gles) {}

// The context that made these names must still be current here. Names still 0 belong to objects
// that were not created, such as the scene's programs when only a menu was shown.
GlDevice::~GlDevice() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    if (mesh_.program) glDeleteProgram(mesh_.program);
    if (skyProgram_) glDeleteProgram(skyProgram_);
    if (uiProgram_) glDeleteProgram(uiProgram_);
    if (depthProgram_) glDeleteProgram(depthProgram_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (uiIbo_) glDeleteBuffers(1, &uiIbo_);
}

// Builds a program from two bodies without version lines. Returns 0 on failure, with the reason
// logged and nothing left behind in GL; otherwise the caller owns the program.
uint32_t GlDevice::Compile(const char* name, const std::string& vertexBody, const std::string& fragmentBody) {
    const std::string header = gles_ ? kEsHeader : kDesktopHeader;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, header + vertexBody, name);
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, header + fragmentBody, name);
    // Checked only after both stages were tried, so one run logs the errors of both. Whichever
    // stage did compile is released here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and go away with the program, so from here on
    // the program is the one name to look after.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("shader ") + name + " does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Sets up what the UI needs plus the shared instance buffer. On failure ready_ is not set, so
// Draw, ReadPixels and DrawOffscreen do nothing; whatever was already created is left to the
// destructor.
bool GlDevice::Init() {
    // The UI's program now; the scene's when a scene first shows (a menu
    // over the whole screen needs none of them).
    uiProgram_ = Compile("ui", kUiVertex, kUiFragment);
    if (!uiProgram_) return false;
    ReleaseCompiler();
    uiScreen_ = glGetUniformLocation(uiProgram_, "uScreen");
    uiTexture_ = glGetUniformLocation(uiProgram_, "uTexture");

    // The sky has no vertex data, yet a core profile refuses to draw without a vertex array bound,
    // hence the empty one. The instance buffer must exist before UseMesh first runs, because each
    // mesh's vertex array refers to it.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The index buffer binding is stored in the vertex array, so DrawUi gets it back by binding
    // uiVao_. The GL_ARRAY_BUFFER binding is not stored there; the attribute calls below only
    // record which buffer was bound when they ran.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    boundVao_ = 0;

    // GL holds an error until it is asked for, so one check at the end covers all the calls above.
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Log::Error("the renderer could not set up its GL objects (GL error " + std::to_string(err) + ")");
        return false;
    }
    ready_ = true;
    return true;
}

// The call is core in desktop GL from 4.1 and in ES; older desktop contexts need the extension. It
// is only a hint: a later compile still works, which UseSceneShaders relies on after Init has
// released the compiler.
void GlDevice::ReleaseCompiler() {
    // The driver may keep its compiler's tables (megabytes) for the context's
    // whole life; no more shaders are compiled for a while, so let them go.
    if (gles_ || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) {
        glReleaseShaderCompiler();
    }
}

// Builds the scene's programs on the first frame that shows a scene. A nonzero mesh_.program is
// the sign that this is done, and sceneBroken_ keeps a failed build from being tried and logged
// again every frame.
bool GlDevice::UseSceneShaders() {
    if (mesh_.program) return true;
    if (sceneBroken_) return false;
    mesh_.program = Compile("mesh", std::string(kInstanceInputs) + kMeshVertex, kMeshFragment);
    skyProgram_ = Compile("sky", kSkyVertex, kSkyFragment);
    if (!mesh_.program || !skyProgram_) {
        Log::Error("the scene's shaders do not build; only the UI is drawn");
        // Mesh and sky stand or fall together. Zeroing both names keeps the destructor from
        // deleting them twice and keeps the first test above from taking a half-built set for a
        // finished one.
        if (mesh_.program) glDeleteProgram(mesh_.program);
        if (skyProgram_) glDeleteProgram(skyProgram_);
        mesh_.program = skyProgram_ = 0;
        sceneBroken_ = true;
        return false;
    }
    // Shadows are optional: if this program stays 0, UseShadowMap returns false and the scene is
    // drawn lit throughout.
    depthProgram_ = Compile("shadow depth", std::string(kInstanceInputs) + kDepthVertex, kDepthFragment);
    if (depthProgram_) depthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
    else Log::Warning("no shadow map: its shader does not build; the scene is drawn without shadows");
    ReleaseCompiler();

    const GLuint mp = mesh_.program;
    // Locations are fixed once a program is linked, so they are looked up once. A uniform the
    // linker dropped gives -1, which the glUniform calls ignore.
    mesh_.viewProj = glGetUniformLocation(mp, "uViewProj");
    mesh_.uvTransform = glGetUniformLocation(mp, "uUvTransform");
    mesh_.color = glGetUniformLocation(mp, "uColor");
    mesh_.emission = glGetUniformLocation(mp, "uEmission");
    mesh_.lightDir = glGetUniformLocation(mp, "uLightDir");
    mesh_.lightColor = glGetUniformLocation(mp, "uLightColor");
    mesh_.ambient = glGetUniformLocation(mp, "uAmbient");
    mesh_.unlit = glGetUniformLocation(mp, "uUnlit");
    mesh_.texture = glGetUniformLocation(mp, "uTexture");
    mesh_.camera = glGetUniformLocation(mp, "uCamera");
    mesh_.fogColor = glGetUniformLocation(mp, "uFogColor");
    mesh_.fogRange = glGetUniformLocation(mp, "uFogRange");
    mesh_.shadowMap = glGetUniformLocation(mp, "uShadowMap");
    mesh_.shadowMatrix = glGetUniformLocation(mp, "uShadowMatrix");
    mesh_.shadowOn = glGetUniformLocation(mp, "uShadowOn");
    mesh_.shadowTexel = glGetUniformLocation(mp, "uShadowTexel");
    skyInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
    skyTop_ = glGetUniformLocation(skyProgram_, "uTop");
    skyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
    skyGround_ = glGetUniformLocation(skyProgram_, "uGround");
    return true;
}

// Kept at 1 or more so that a window reported as 0 × 0, for example while minimised, still gives a
// valid viewport and a pixel to read.
void GlDevice::SetDrawableSize(int width, int height) {
    drawableWidth_ = std::max(width, 1);
    drawableHeight_ = std::max(height, 1);
}

// Deletes the GL copies of assets that are gone. An id with no entry here was not uploaded by this
// device and is passed over.
void GlDevice::FreeDead() {
    for (uint64_t id : gpu::TakeDead(gpu::AssetKind::Mesh)) {
        auto it = meshes_.find(id);
        if (it == meshes_.end()) continue;
        // GL may hand a deleted name out again. If the remembered binding kept the old value, a
        // new object with that name would look bound already and its bind would be skipped.
        if (boundVao_ == it->second.vao) boundVao_ = 0;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
    }
    for (uint64_t id : gpu::TakeDead(gpu::AssetKind::Texture)) {
        auto it = textures_.find(id);
        if (it == textures_.end()) continue;
        if (boundTexture_ == it->second.name) boundTexture_ = 0;
        glDeleteTextures(1, &it->second.name);
        textures_.erase(it);
    }
}

// Returns the GPU copy of a mesh, uploading it when it is new or its version changed. Only an
// upload leaves the mesh's vertex array bound; with an unchanged mesh the caller has to bind it,
// as DrawBatches does.
const GlDevice::GpuMesh& GlDevice::UseMesh(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.gpu().id];
    if (!g.vao || g.version != mesh.version) {
        // The attribute layout is recorded once in the vertex array. Later uploads refill the same
        // buffers, so the recorded layout stays right and binding the array is enough.
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glEnableVertexAttribArray(kPosition);
            glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  Offset(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(kNormal);
            glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(kUv);
            glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, uv)));
            // Stored in the vertex array. The index upload further down goes to whichever array is
            // bound, so both branches must leave this mesh's array bound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            // A mat4 attribute fills four vec4 slots, one per column. With 64-byte matrices, slot
            // 5 (i = 2) starts at byte 32 of each.
            for (GLuint i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(kModel + i);
                glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4), Offset(sizeof(Vec4) * i));
                // Moves on once per instance instead of once per vertex, so all corners of one
                // instance see the same matrix.
                glVertexAttribDivisor(kModel + i, 1);
            }
        } else {
            glBindVertexArray(g.vao);
        }
        boundVao_ = g.vao;
        // Bound again because the setup above ends with the instance buffer bound, and because
        // binding a vertex array does not bring GL_ARRAY_BUFFER back.
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                     GL_STATIC_DRAW);
        // Indices past the vertices would read out of the buffer: drop such triangles.
        std::vector<uint32_t> safe;
        safe.reserve(mesh.indices.size());
        const uint32_t n = uint32_t(mesh.vertices.size());
        // Goes by whole triangles; one or two indices left at the end are ignored. With 4 vertices
        // and indices 0 1 2, 2 3 9, 0, the first triangle is kept, the second is dropped for its 9
        // and the last 0 is not looked at.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            if (mesh.indices[i] < n && mesh.indices[i + 1] < n && mesh.indices[i + 2] < n) {
                safe.insert(safe.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
            }
        }
        // Compared with the count rounded down to whole triangles, so leftover indices alone give
        // no warning: in the example above 3 is compared with 7 - 1 = 6. The limit of 20 messages
        // is shared with the GL errors logged by Draw.
        if (safe.size() != mesh.indices.size() - mesh.indices.size() % 3 && errorsLogged_ < 20) {
            ++errorsLogged_;
            Log::Warning("mesh " + mesh.path + ": triangles with corners past its vertices are left out");
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(safe.size() * sizeof(uint32_t)), safe.data(), GL_STATIC_DRAW);
        g.indexCount = GLsizei(safe.size());
        // Recorded even if no triangle was left, so an empty mesh is not uploaded again each
        // frame; DrawBatches skips it by its index count.
        g.version = mesh.version;
        mesh.gpu().uploaded = true;
    }
    return g;
}

// Binds the texture, uploads it if needed and returns its GL name. boundTexture_ describes a
// single unit, so unit 0 must be active when this is called. Mipmaps are made only if the caller
// asks for them and the texture is filtered linearly.
uint32_t GlDevice::UseTexture(const Texture& texture, bool mipmaps) {
    GpuTexture& g = textures_[texture.gpu().id];
    const bool fresh = !g.name;
    if (fresh) glGenTextures(1, &g.name);
    if (boundTexture_ != g.name) {
        glBindTexture(GL_TEXTURE_2D, g.name);
        boundTexture_ = g.name;
    }
    const bool newPixels = fresh || g.version != texture.version;
    const bool wantsMipmaps = mipmaps && texture.filterLinear;
    if (newPixels) {
        // Negative sizes count as 0, and widening before the multiplication keeps large pictures
        // from overflowing an int.
        const size_t count = size_t(std::max(texture.width, 0)) * size_t(std::max(texture.height, 0));
        // Pixels already in fewer channels go up as they are.
        Channels kind = Channels::Rgba;
        const std::vector<uint8_t>* few = count > 0 ? texture.packed(kind) : nullptr;
        // Too little data would make glTexImage2D read past its end. A 64 × 64 picture at two
        // bytes per pixel needs 8192 bytes; with fewer, the RGBA pixels are used instead.
        if (few && few->size() < count * BytesPerPixel(kind)) few = nullptr;
        // A picture from a file or painted by code is read or painted now, on first upload.
        const std::vector<uint8_t>* pixels = few ? few : count > 0 ? &texture.pixels() : &texture.rgba;
        // An empty picture, or one with fewer than four bytes per pixel, is replaced by a single
        // white pixel, so whatever uses it shows its plain colour.
        const bool valid = few || (count > 0 && pixels->size() >= count * 4);
        static const uint8_t kWhite[4] = {255, 255, 255, 255};
        // By default GL expects each row to start at a multiple of 4 bytes. A one-channel row 5
        // pixels wide would then be read in steps of 8 and the picture would come out slanted.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const int w = valid ? texture.width : 1, h = valid ? texture.height : 1;
        const uint8_t* data = valid ? pixels->data() : kWhite;
        if (!few) kind = valid ? ChannelsOf(data, size_t(w) * size_t(h)) : Channels::Rgba;
        if (kind == Channels::Rgba) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        } else {
            // White or grey pictures (text, icons, shapes) keep only the
            // channels that differ; the swizzle hands the shaders the same RGBA.
            std::vector<uint8_t> packedHere;
            // Declared outside the call so that the packed bytes outlive it; GL has copied them by
            // the time glTexImage2D returns.
            if (!few) packedHere = Pack(kind, data, size_t(w) * size_t(h));
            const bool two = kind == Channels::GreyAlpha;
            const GLenum format = two ? GL_RG : GL_RED;
            glTexImage2D(GL_TEXTURE_2D, 0, two ? GL_RG8 : GL_R8, w, h, 0, format, GL_UNSIGNED_BYTE,
                         few ? data : packedHere.data());
        }
        // The swizzle is part of the texture object, so it is set only for a new texture or a
        // changed kind. What the shaders read is (1, 1, 1, r) for Alpha, (r, r, r, 1) for Grey and
        // (r, r, r, g) for GreyAlpha.
        if (kind != g.channels || fresh) {
            const GLint grey = kind == Channels::Alpha ? GL_ONE : GL_RED;
            const GLint alpha = kind == Channels::Alpha ? GL_RED
                                : kind == Channels::Grey ? GL_ONE
                                : kind == Channels::GreyAlpha ? GL_GREEN
                                                               : GL_ALPHA;
            const GLint swizzle[4] = {kind == Channels::Rgba ? GL_RED : grey, kind == Channels::Rgba ? GL_GREEN : grey,
                                      kind == Channels::Rgba ? GL_BLUE : grey, alpha};
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
            g.channels = kind;
        }
        // Only level 0 was replaced. Smaller levels made earlier still show the old picture and
        // have to be generated again.
        g.mipmapped = false;
        g.version = texture.version;
        texture.gpu().uploaded = true;
        // The GPU has the picture now. Textures are never made const, so the
        // pixels are ours to drop; the size stays for layout.
        if (valid && !texture.keepPixels) const_cast<Texture&>(texture).DropPixels();
    }
    // The last condition serves a texture first drawn by the UI, which asks for no mipmaps, and
    // later by a mesh: its pixels are unchanged, but the smaller levels are still to be made.
    if (newPixels || g.linear != texture.filterLinear || g.repeat != texture.repeat || (wantsMipmaps && !g.mipmapped)) {
        const GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (texture.filterLinear) {
            if (wantsMipmaps && !g.mipmapped) {
                glGenerateMipmap(GL_TEXTURE_2D);
                g.mipmapped = true;
            }
            // Goes by whether the levels exist, not by what this caller asked for. A mipmap filter
            // on a texture without its full set of levels makes it incomplete, and it would sample
            // as black.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, g.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        g.linear = texture.filterLinear;
        g.repeat = texture.repeat;
    }
    return g.name;
}

// Points the matrix slots of the bound vertex array at a batch's first instance, as GL 3.3 and ES
// 3.0 have no draw call that takes one. For instance 10 with 64-byte matrices the columns start at
// bytes 640, 656, 672 and 688. The mesh's vertex array must be bound, since the change is written
// into it.
void GlDevice::PointInstances(uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = size_t(firstInstance) * sizeof(Mat4);
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4), Offset(base + sizeof(Vec4) * i));
    }
}

// Draws one frame into the framebuffer that is bound on entry; only the shadow pass switches away,
// and it returns to targetFramebuffer_. Does nothing until Init has succeeded.
void GlDevice::Draw(const FramePlan& plan) {
    if (!ready_) return;
    FreeDead();
    // What was bound before this call is not relied on: 0 matches no mesh or texture, so the first
    // use of each binds afresh.
    boundVao_ = 0;
    boundTexture_ = 0;
    // Under a solid full-screen UI nothing of the scene shows: it is not drawn,
    // so nothing of it is uploaded or compiled until it can be seen.
    const bool scene = plan.hasCamera && !plan.sceneHidden && UseSceneShaders();
    // The order here matters: the casters read their matrices from the instance buffer, so the
    // upload comes before the shadow map, and the map has to be complete before the mesh pass
    // samples it.
    const bool shadows = scene && plan.shadowMap && UseShadowMap(plan.shadowMapSize);
    if (scene) UploadInstances(plan);
    if (shadows) DrawShadowMap(plan);

    // Set after the shadow pass, which uses a viewport of the map's own size.
    glViewport(0, 0, drawableWidth_, drawableHeight_);
    // glClear obeys the scissor box and the write masks, so these are opened first; otherwise
    // parts of the last frame could stay.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    const Color clear = plan.hasCamera ? plan.clearColor : Color{0.f, 0.f, 0.f, 1.f};
    glClearColor(clear.r, clear.g, clear.b, 1.f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // UseTexture and its remembered binding stand for unit 0.
    glActiveTexture(GL_TEXTURE0);

    if (scene) {
        // Drawn first and without touching depth, so that every mesh covers it.
        if (plan.sky) DrawSky(plan);

        glUseProgram(mesh_.program);
        const Mat4 viewProj = plan.projection * plan.view;
        glUniformMatrix4fv(mesh_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(mesh_.lightDir, 1, glm::value_ptr(plan.lightDirection));
        const Vec3 lightColor{plan.lightColor};
        glUniform3fv(mesh_.lightColor, 1, glm::value_ptr(lightColor));
        const Vec3 ambient{plan.ambient};
        glUniform3fv(mesh_.ambient, 1, glm::value_ptr(ambient));
        glUniform1i(mesh_.texture, 0);
        glUniform3fv(mesh_.camera, 1, glm::value_ptr(plan.cameraPosition));
        // Far things fade into the sky's horizon.
        if (plan.sky && plan.sky->fogEnd > plan.sky->fogStart) {
            const Color& h = plan.sky->skyHorizon;
            glUniform3f(mesh_.fogColor, h.r, h.g, h.b);
            glUniform2f(mesh_.fogRange, plan.sky->fogStart, plan.sky->fogEnd);
        } else {
            // An end that is not beyond the start turns fog off in the shader, and it has to be
            // set, since uniforms keep their values from the last frame.
            glUniform2f(mesh_.fogRange, 0.f, 0.f);
        }
        // Set even without shadows. Both samplers start out at unit 0, and GL rejects a draw in
        // which two samplers of different types share a unit.
        glUniform1i(mesh_.shadowMap, 1);
        // The shader takes 0 as no map, 1 as one lookup and 2 as four, so a softness of 5 acts as
        // 2 and a softness of 0 as 1.
        glUniform1f(mesh_.shadowOn, shadows ? float(std::clamp(plan.shadowSoftness, 1, 2)) : 0.f);
        if (shadows) {
            // Clip space to texture space: [-1, 1] to [0, 1] on all three axes.
            Mat4 toTexture = glm::scale(glm::translate(Mat4{1.f}, Vec3{0.5f}), Vec3{0.5f});
            const Mat4 m = toTexture * plan.shadowViewProj;
            glUniformMatrix4fv(mesh_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(m));
            // Uses the size the map really has, after UseShadowMap clamped it, not the one the
            // plan asked for.
            glUniform1f(mesh_.shadowTexel, 1.f / float(shadowSize_));
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowTexture_);
            glActiveTexture(GL_TEXTURE0);
        }

        // The shadow, sky and UI passes each change these states, so all of them are set again
        // here.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Front faces wind clockwise here. GL's default is the opposite, with which the culling
        // above would drop the outer sides and show the inner ones.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        DrawBatches(plan, RenderPass::Opaque);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still hidden by opaque ones in front, but leave no depth, so
        // one does not cut out another drawn after it. They blend in the order the plan lists
        // them.
        glDepthMask(GL_FALSE);
        DrawBatches(plan, RenderPass::Transparent);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
        boundVao_ = 0;
    }
    DrawUi(plan);
    // Every picture loaded before this draw is decoded by its end (those it drew
    // already were), so one first drawn later, in the middle of a drive, never
    // waits for its file.
    Texture::FinishDecoding();

    const GLenum err = glGetError();
    if (err != GL_NO_ERROR && errorsLogged_ < 20) {
        ++errorsLogged_;
        Log::Warning("GL error " + std::to_string(err) + " while drawing a frame");
    }
}

// Batches refer to these matrices by index, so they go up in the plan's order. Needed before any
// DrawBatches call of the frame.
void GlDevice::UploadInstances(const FramePlan& plan) {
    // Every model matrix of the frame in one upload.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = plan.instances.size() * sizeof(Mat4);
    // Grows at least twofold to avoid a new size every frame: with room for 100 matrices and 101
    // to store, the buffer goes to 200.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Passing no data gives the buffer new storage, so the driver need not wait for draws that
    // still read the last frame's matrices.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), plan.instances.data());
}

// Makes sure a depth texture of the wanted size and its framebuffer exist. False means the frame
// goes without shadows. A framebuffer the driver refuses sets shadowBroken_, which ends further
// tries.
bool GlDevice::UseShadowMap(int size) {
    if (!depthProgram_ || shadowBroken_) return false;
    // A request for 10000 becomes 4096 and one for 0 becomes 64. The clamped value is what is
    // stored and compared, so an out-of-range request does not rebuild the map each frame.
    size = std::clamp(size, 64, 4096);
    if (shadowTexture_ && shadowSize_ == size) return true;
    if (!shadowTexture_) {
        glGenTextures(1, &shadowTexture_);
        glGenFramebuffers(1, &shadowFbo_);
    }
    shadowSize_ = size;
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // 16 bits of depth over the map's range are a few millimetres: the
    // same shadows as 24 in half the memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // Compared in the lookup, filtered: each lookup is a 2x2 soft step.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of a comparison, which sampler2DShadow needs. With LEQUAL
    // it gives 1, lit, where the asked depth is no farther than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The unit's binding was just changed behind UseTexture's back, so the remembered one no
    // longer holds.
    boundTexture_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment. Without these two calls desktop GL may count the framebuffer
    // as incomplete, because its default draw and read buffers point at a missing one.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_); // the window, or an off-screen picture being drawn
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("no shadow map: this GL cannot draw into a depth texture (status " + std::to_string(status) +
                     "); the scene is drawn without shadows");
        shadowBroken_ = true;
        return false;
    }
    return true;
}

// Expects UseShadowMap to have returned true and the instances to be uploaded. Leaves the target
// framebuffer bound; viewport, culling and the other states are set again by Draw.
void GlDevice::DrawShadowMap(const FramePlan& plan) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both faces: thin parts (a spoiler, a plane) cast too. The slope offset
    // keeps lit faces from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth back by twice the face's depth slope plus four of the smallest depth
    // steps. It works together with the offsets in the mesh shader's Sunlight; less of either
    // brings stripes on lit faces, more detaches shadows from their casters.
    glPolygonOffset(2.f, 4.f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(plan.shadowViewProj));
    DrawBatches(plan, RenderPass::Shadow);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    boundVao_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
}

// The plan must have a sky material; Draw checks that before calling. Depth is neither tested nor
// written, so the buffer keeps its cleared value for the meshes that follow.
void GlDevice::DrawSky(const FramePlan& plan) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_);
    // Takes clip-space points back to the world, from which the shader gets each pixel's view
    // direction.
    const Mat4 inv = glm::inverse(plan.projection * plan.view);
    glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
    const Material& m = *plan.sky;
    glUniform3f(skyTop_, m.skyTop.r, m.skyTop.g, m.skyTop.b);
    glUniform3f(skyHorizon_, m.skyHorizon.r, m.skyHorizon.g, m.skyHorizon.b);
    glUniform3f(skyGround_, m.skyGround.r, m.skyGround.g, m.skyGround.b);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    boundVao_ = 0;
    glDepthMask(GL_TRUE);
}

// Draws the batches of one pass in the plan's order. The caller has the pass's program in use and
// its states set, since the material uniforms below go to the current program.
void GlDevice::DrawBatches(const FramePlan& plan, RenderPass pass) {
    // Starts empty for each pass, so the first material is sent again; after that, neighbouring
    // batches with the same material send it once.
    const Material* lastMaterial = nullptr;
    for (const DrawBatch& b : plan.batches) {
        if (b.pass != pass || !b.mesh || b.instanceCount == 0) continue;
        // Comes before the bind check below, because an upload binds the mesh's vertex array and
        // updates boundVao_.
        const GpuMesh& g = UseMesh(*b.mesh);
        if (g.indexCount == 0) continue;
        // The shadow map's casters draw depth only: no material.
        if (pass != RenderPass::Shadow && b.material.get() != lastMaterial) {
            const Material& m = *b.material;
            lastMaterial = &m;
            glUniform4fv(mesh_.color, 1, glm::value_ptr(m.color));
            glUniform3f(mesh_.emission, m.emission.r, m.emission.g, m.emission.b);
            glUniform1f(mesh_.unlit, m.unlit ? 1.f : 0.f);
            glUniform4f(mesh_.uvTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
            UseTexture(m.texture ? *m.texture : *Texture::White(), true);
        }
        if (boundVao_ != g.vao) {
            glBindVertexArray(g.vao);
            boundVao_ = g.vao;
        }
        // Must follow the bind, as it edits the bound vertex array. Meshes shared by several
        // batches are pointed anew for each of them.
        PointInstances(b.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.instanceCount));
    }
}

// Draws the UI's commands in order over whatever is there, with blending and no depth, so later
// commands cover earlier ones. All vertices and indices go up once and each command draws its own
// range of them.
void GlDevice::DrawUi(const FramePlan& plan) {
    if (plan.uiCommands.empty() || plan.uiIndices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(uiProgram_);
    glUniform2f(uiScreen_, float(plan.width), float(plan.height));
    glUniform1i(uiTexture_, 0);
    glBindVertexArray(uiVao_);
    boundVao_ = uiVao_;
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const size_t vbytes = plan.uiVertices.size() * sizeof(UiVertex);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbytes), plan.uiVertices.data(), GL_STREAM_DRAW);
    const size_t ibytes = plan.uiIndices.size() * sizeof(uint32_t);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibytes), plan.uiIndices.data(), GL_STREAM_DRAW);

    // Clip rectangles come in window units, while the scissor works in framebuffer pixels. On a
    // dense display a window 1280 wide may have 2560 pixels, which makes sx 2.
    const float sx = float(drawableWidth_) / float(std::max(plan.width, 1));
    const float sy = float(drawableHeight_) / float(std::max(plan.height, 1));
    for (const UiDrawCommand& c : plan.uiCommands) {
        // Ranges that leave the index list are skipped. The sum is made in size_t, so a large
        // firstIndex cannot wrap round to a small number.
        if (c.indexCount == 0 || size_t(c.firstIndex) + c.indexCount > plan.uiIndices.size()) continue;
        // What lies under a solid full-screen rectangle is not drawn (nor its picture uploaded).
        uint32_t first = c.firstIndex, count = c.indexCount;
        // Indices before uiCoverIndex are hidden. With a cover at 12, a command of 6 indices from
        // 0 is skipped, and one of 18 from 6 is cut to the 12 from 12 on.
        if (first + count <= plan.uiCoverIndex) continue;
        if (first < plan.uiCoverIndex) {
            count -= plan.uiCoverIndex - first;
            first = plan.uiCoverIndex;
        }
        // Window pixels (top left origin) to framebuffer pixels (bottom left).
        const float x0 = std::clamp(std::floor(c.clip.x * sx), 0.f, float(drawableWidth_));
        // The near edges round down and the far edges up, so a pixel the rectangle only partly
        // covers is still drawn.
        const float x1 = std::clamp(std::ceil((c.clip.x + c.clip.z) * sx), 0.f, float(drawableWidth_));
        const float y0 = std::clamp(std::floor(c.clip.y * sy), 0.f, float(drawableHeight_));
        const float y1 = std::clamp(std::ceil((c.clip.y + c.clip.w) * sy), 0.f, float(drawableHeight_));
        // Also catches rectangles wholly off the screen, which clamp to nothing, and those with a
        // negative size, which glScissor would reject.
        if (x1 <= x0 || y1 <= y0) continue;
        // The lower edge is measured from the bottom: in a framebuffer 900 high, a clip from y0 =
        // 15 to y1 = 45 becomes a box at 855 with height 30.
        glScissor(GLint(x0), GLint(float(drawableHeight_) - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
        UseTexture(c.texture ? *c.texture : *Texture::White(), false);
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, Offset(size_t(first) * sizeof(uint32_t)));
    }
    // Left on, the last command's box would limit later clears and draws.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    boundVao_ = 0;
    glDepthMask(GL_TRUE);
}

// Reads the bound framebuffer as RGBA with the top row first. On a GL error it returns false and
// leaves rgba as it was, though width and height are already set.
bool GlDevice::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!ready_) return false;
    width = drawableWidth_;
    height = drawableHeight_;
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's rows run bottom to top.
    rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    // Copies the rows in reverse: with a height of 3, row 0 of the result comes from row 2 of what
    // GL gave.
    for (int y = 0; y < height; ++y) {
        std::copy_n(raw.data() + size_t(height - 1 - y) * row, row, rgba.data() + size_t(y) * row);
    }
    return true;
}

// Draws the plan into a temporary framebuffer of the given size and returns its pixels through
// ReadPixels. Size, target and framebuffer binding are put back afterwards, so the next window
// frame is not affected.
bool GlDevice::DrawOffscreen(const FramePlan& plan, int width, int height, std::vector<uint8_t>& rgba) {
    if (!ready_ || width <= 0 || height <= 0) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    // Stays bound through Draw and ReadPixels, which both work on the current framebuffer and do
    // not choose one themselves.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        // Draw and ReadPixels work on the drawable's size: the picture's, meanwhile.
        const int w = drawableWidth_, h = drawableHeight_;
        drawableWidth_ = width;
        drawableHeight_ = height;
        // Tells the shadow pass which framebuffer to return to. With 0 there, a plan with shadows
        // would draw its scene into the window instead of the picture.
        targetFramebuffer_ = fbo;
        Draw(plan);
        targetFramebuffer_ = 0;
        int readW = 0, readH = 0;
        ok = ReadPixels(readW, readH, rgba);
        drawableWidth_ = w;
        drawableHeight_ = h;
    } else {
        Log::Warning("GL: no off-screen picture of " + std::to_string(width) + "x" + std::to_string(height));
    }
    // Rebound before the temporary framebuffer is deleted; deleting a bound one would switch GL to
    // framebuffer 0, which need not be the one the caller had.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &depth);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &fbo);
    return ok;
}

} // namespace sr

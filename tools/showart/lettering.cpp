// Writes the show's lettering and title art: the intro's star and logo models, the seven greeting
// models, the title and closing images, and the repository's "config".
//
// Every model is built in a viewing frame (x right, y up, +z toward the viewer) and then turned by
// the inverse of the turn the show gives it, so that it stands upright and faces the camera in the
// world: the star and the logo face world -z (a camera on the near side of the landscape, looking
// along +z toward the incoming train); the greetings face world +z in the greeting building's frame.
// Usage: generate_lettering [repository root]
#include "extrude.h"
#include "image.h"
#include "mesh.h"
#include "raster.h"
#include "stroke_font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using gen::Color;
using gen::Image;
using gen::Material;
using gen::Mesh;
using gen::Transform;
using gen::Vec2;
using gen::Vec3;

constexpr const char* showTitle = "RAILGLOW";
constexpr const char* showSubtitle = "A REALTIME JOURNEY BY KVARTOLUX";
constexpr const char* groupName = "KVARTOLUX";

// The way the lettering faces, as a turn about world up from facing +z: the intro's star and logo
// face world -z (180), the greetings world +z (0). A camera looking the other way sees the words
// mirrored; changing these turns them round.
constexpr float introFacingDegrees = 180.0f;
constexpr float greetingFacingDegrees = 0.0f;

// NOTE: the show's projections mirror x (left 0.5, right -0.5), so every picture on screen is the
// mirror image of the scene. Lettering is therefore built mirrored, to read right on screen.
const Transform mirrorForProjection = Transform::scale({-1, 1, 1});

// ---- star: a bevelled five-pointed star, faceted front and back, with a rim band

void writeStar(const std::string& root)
{
    // Scene 0 draws it under glRotatef(180, 0.1, 0.6, 0.1) (its own inverse): undo that, then face
    // world -z with a slight turn so the facets catch the light differently.
    const Transform toModel = Transform::rotate(180, {0.1f, 0.6f, 0.1f}) * Transform::rotate(introFacingDegrees, {0, 1, 0}) *
                              Transform::rotate(-14, {0, 1, 0});
    constexpr float outer = 18.0f, inner = 0.42f * outer;
    constexpr float rim = 0.07f * outer;    // half thickness of the side band
    constexpr float bevel = 0.06f * outer;  // rise of the bevel ring
    constexpr float inset = 0.86f;          // bevel ring's inner outline, relative
    constexpr float apex = 0.30f * outer;   // height of the faceted centre

    Vec3 outline[10];
    for (int i = 0; i < 10; ++i) {
        const float a = (90.0f + 36.0f * i) * gen::pi / 180.0f;
        const float r = i % 2 == 0 ? outer : inner;
        outline[i] = {r * std::cos(a), r * std::sin(a), 0};
    }
    Mesh mesh;
    mesh.setTransform(toModel);
    mesh.useMaterial("star_gold");
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < 10; ++i) {
            const int j = (i + 1) % 10;
            const Vec3 o0{outline[i].x, outline[i].y, s * rim}, o1{outline[j].x, outline[j].y, s * rim};
            const Vec3 i0{outline[i].x * inset, outline[i].y * inset, s * (rim + bevel)};
            const Vec3 i1{outline[j].x * inset, outline[j].y * inset, s * (rim + bevel)};
            const Vec3 top{0, 0, s * (rim + bevel + apex)};
            if (side == 0) {
                mesh.quad(o0, o1, i1, i0);
                mesh.triangle(i0, i1, top);
            } else {
                mesh.quad(o1, o0, i0, i1);
                mesh.triangle(i1, i0, top);
            }
        }
    }
    mesh.useMaterial("star_rim");
    for (int i = 0; i < 10; ++i) {
        const int j = (i + 1) % 10;
        mesh.quad({outline[i].x, outline[i].y, -rim}, {outline[j].x, outline[j].y, -rim},
                  {outline[j].x, outline[j].y, rim}, {outline[i].x, outline[i].y, rim});
    }
    const std::vector<Material> materials = {
        gen::makeMaterial("star_gold", {0.30f, 0.22f, 0.06f}, {1.0f, 0.76f, 0.22f}, {1.0f, 0.92f, 0.6f}, 48),
        gen::makeMaterial("star_rim", {0.25f, 0.12f, 0.04f}, {0.85f, 0.42f, 0.12f}, {0.9f, 0.7f, 0.5f}, 24),
    };
    gen::writeModel(root, "data/models", "star", mesh, materials);
    std::printf("star: %zu triangles\n", mesh.triangleCount());
}

// ---- logo: the show's title as bevelled 3D letters over a pair of rails

void writeLogo(const std::string& root)
{
    // Scene 0 draws it under glRotatef(150, 1, 0, 0): undo that, then face world -z, reading
    // left to right on screen for a camera that looks along +z (through the mirrored projection).
    const Transform toModel = Transform::rotate(-150, {1, 0, 0}) * Transform::rotate(introFacingDegrees, {0, 1, 0}) *
                              mirrorForProjection;
    constexpr float capHeight = 16.0f;
    std::vector<font::Stroke> strokes = font::layoutText(showTitle, 0.12f);
    const float width = font::textWidth(strokes);
    font::placeStrokes(strokes, capHeight, {-width * capHeight * 0.5f, -capHeight * 0.35f});
    // Two rails under the letters, a little wider than the word.
    const float railHalf = width * capHeight * 0.5f + 0.25f * capHeight;
    std::vector<font::Stroke> rails(2);
    rails[0].points = {{-railHalf, -0.62f * capHeight}, {railHalf, -0.62f * capHeight}};
    rails[1].points = {{-railHalf * 0.93f, -0.86f * capHeight}, {railHalf * 0.93f, -0.86f * capHeight}};

    font::TubeStyle letters{0.18f * capHeight, 0.34f * capHeight, 0.05f * capHeight};
    font::TubeStyle railStyle{0.09f * capHeight, 0.2f * capHeight, 0.025f * capHeight};
    Mesh mesh;
    mesh.setTransform(toModel);
    mesh.useMaterial("logo_face");
    font::extrudeStrokes(mesh, strokes, letters, font::facetFront | font::facetBack);
    mesh.useMaterial("logo_bevel");
    font::extrudeStrokes(mesh, strokes, letters, font::facetSides);
    mesh.useMaterial("logo_rail");
    font::extrudeStrokes(mesh, rails, railStyle, font::facetAll);
    const std::vector<Material> materials = {
        gen::makeMaterial("logo_face", {0.20f, 0.24f, 0.30f}, {0.80f, 0.88f, 1.0f}, {1.0f, 1.0f, 1.0f}, 80),
        gen::makeMaterial("logo_bevel", {0.30f, 0.10f, 0.04f}, {1.0f, 0.45f, 0.12f}, {1.0f, 0.8f, 0.6f}, 40),
        gen::makeMaterial("logo_rail", {0.12f, 0.12f, 0.14f}, {0.55f, 0.58f, 0.62f}, {0.9f, 0.9f, 0.9f}, 64),
    };
    gen::writeModel(root, "data/models", "logo", mesh, materials);
    std::printf("logo: %zu triangles\n", mesh.triangleCount());
}

// ---- greetings: one extruded word per model, built up letter by letter

struct Greeting {
    const char* file;  // data/models/ggreetmodels/<file>.obj
    const char* text;
    float height;      // world y of the baseline
    float capHeight;
    float r, g, b;     // diffuse colour
};

// Load order G1 to G7; the show builds them up in the order G1, G3, G5, G2, G6, G4, G7, so the
// rows are stacked from the top down in that order, the slow last one widest at the bottom.
const Greeting greetings[7] = {
    {"greet1", "VELLUMOTH", 15.0f, 1.0f, 1.0f, 0.55f, 0.15f},
    {"greet2", "QUORRIDAN", 9.6f, 1.0f, 0.35f, 0.85f, 1.0f},
    {"greet3", "ZINTRAPHOX", 13.2f, 1.0f, 0.95f, 0.3f, 0.55f},
    {"greet4", "MOLBERKIND", 6.0f, 1.0f, 0.5f, 1.0f, 0.45f},
    {"greet5", "PAXILONDA", 11.4f, 1.0f, 1.0f, 0.85f, 0.3f},
    {"greet6", "TREMULIX", 7.8f, 1.0f, 0.65f, 0.5f, 1.0f},
    {"greet7", "AND ALL WE MISSED", 3.5f, 1.3f, 0.95f, 0.95f, 1.0f},
};
// In front of the building frame's origin toward world +z, clear of a facade 12 units out.
constexpr float greetingDepth = 14.5f;

// The greeting frame of scene 7: glRotatef(90, 0, 0, 1); glTranslatef(3, 4, 0);
// glRotatef(-90, 1, 0, 0). Its turn takes model +x to world up, model -y to world +z and model -z
// to world +x; this is its inverse turn (the translation is part of the shared frame).
Transform worldToGreetingModel()
{
    return Transform::rotate(90, {1, 0, 0}) * Transform::rotate(-90, {0, 0, 1});
}

void writeGreetings(const std::string& root)
{
    for (int i = 0; i < 7; ++i) {
        const Greeting& gr = greetings[i];
        std::vector<font::Stroke> strokes = font::layoutText(gr.text);
        const float width = font::textWidth(strokes);
        font::placeStrokes(strokes, gr.capHeight, {-width * gr.capHeight * 0.5f, 0});
        Transform toModel = worldToGreetingModel() * Transform::translate({0, gr.height, greetingDepth}) *
                            Transform::rotate(greetingFacingDegrees, {0, 1, 0}) * mirrorForProjection;
        if (i == 4) {
            // G5 is drawn with an extra glScalef(1, 0.87, 1); glTranslatef(0.7, -8.5, 0): model
            // points are stored so that scale * (p + shift) lands where the others would be.
            toModel = Transform::translate({-0.7f, 8.5f, 0}) * Transform::scale({1, 1 / 0.87f, 1}) * toModel;
        }
        Mesh mesh;
        mesh.setTransform(toModel);
        mesh.useMaterial("greet_" + std::to_string(i + 1));
        font::extrudeStrokes(mesh, strokes, font::TubeStyle{0.17f * gr.capHeight, 0.26f * gr.capHeight,
                                                             0.045f * gr.capHeight});
        const Vec3 colour{gr.r, gr.g, gr.b};
        const std::vector<Material> materials = {
            gen::makeMaterial("greet_" + std::to_string(i + 1), colour * 0.3f, colour, {0.8f, 0.8f, 0.8f}, 48)};
        gen::writeModel(root, "data/models/ggreetmodels", gr.file, mesh, materials);
        std::printf("%s (%s): %zu triangles\n", gr.file, gr.text, mesh.triangleCount());
    }
}

// ---- images: lettering with glow, stored composited over black (alpha = opacity)

struct Glow {
    Color core;    // the letters
    Color halo;    // the glow around them
    float radius;  // glow falloff in pixels
    float strength;
};

// Adds lettering to an image: the strokes (in pixels) with the given half width over a soft glow
// that fades out toward the image's border. Colours add up over what is there.
void drawLettering(Image& image, const std::vector<font::Stroke>& strokes, float halfWidth, const Glow& glow)
{
    const float reach = halfWidth + glow.radius * 4.0f;
    float top = 1e30f, bottom = -1e30f;
    for (const font::Stroke& s : strokes)
        for (const Vec2 p : s.points) {
            top = std::min(top, p.v - halfWidth);
            bottom = std::max(bottom, p.v + halfWidth);
        }
    const font::DistanceField field(strokes, image.width(), image.height(), reach);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const float d = field.at(x, y);
            if (d >= reach)
                continue;
            const float outside = std::max(0.0f, d - halfWidth);
            // The glow fades out toward the image's border, so the quad shows no cut edge.
            const int border = std::min({x, y, image.width() - 1 - x, image.height() - 1 - y});
            const float window = std::clamp(static_cast<float>(border) / 12.0f, 0.0f, 1.0f);
            const float g = glow.strength * std::exp(-outside / glow.radius) * (1.0f - d / reach) * window;
            Color& px = image.at(x, y);
            // Additive glow, then the letter body on top.
            px.r = std::min(1.0f, px.r + glow.halo.r * g);
            px.g = std::min(1.0f, px.g + glow.halo.g * g);
            px.b = std::min(1.0f, px.b + glow.halo.b * g);
            px.a = std::min(1.0f, px.a + g);
            const float cover = field.coverage(x, y, halfWidth);
            if (cover > 0) {
                // White-hot at the top, warming toward the glow's colour at the bottom.
                const float depth = std::clamp((static_cast<float>(y) + 0.5f - top) / (bottom - top), 0.0f, 1.0f);
                const Color body = gen::mix(glow.core, glow.halo, 0.45f * depth * depth);
                px.r = px.r + (body.r - px.r) * cover;
                px.g = px.g + (body.g - px.g) * cover;
                px.b = px.b + (body.b - px.b) * cover;
                px.a = std::max(px.a, cover);
            }
        }
}

void writeImage(const std::string& root, const std::string& path, const Image& image)
{
    gen::writePNG(root, path, image);
    std::printf("%s: %dx%d\n", path.c_str(), image.width(), image.height());
}

// Text centred on (cx, baseline) in pixels, cap height in pixels.
std::vector<font::Stroke> textAt(const char* text, float capPixels, float cx, float baseline, float spacing = 0)
{
    std::vector<font::Stroke> strokes = font::layoutText(text, spacing);
    const float width = font::textWidth(strokes) * capPixels;
    return font::toPixels(strokes, capPixels, cx - width * 0.5f, baseline);
}

// Text with its left (or right) end at x.
std::vector<font::Stroke> textFrom(const char* text, float capPixels, float x, float baseline, bool rightAligned,
                                   float spacing = 0)
{
    std::vector<font::Stroke> strokes = font::layoutText(text, spacing);
    const float width = font::textWidth(strokes) * capPixels;
    return font::toPixels(strokes, capPixels, rightAligned ? x - width : x, baseline);
}

void writeTitleImages(const std::string& root)
{
    // The intro draws each image on a quad of 1.0 x 0.2 in device units (about 8.9:1 on screen),
    // top row at the top. The title's quad slides in from the right and only its left part is on
    // screen (at most its left 89 %): the title fills the left part. Where the subtitle's quad
    // stands is the scene's choice; its text is set right-aligned, to lead in from the left.
    {
        Image title(1024, 128, {0, 0, 0, 0});
        const Glow glow{{1.0f, 0.97f, 0.9f, 1}, {1.0f, 0.45f, 0.12f, 1}, 8.0f, 0.9f};
        drawLettering(title, textFrom(showTitle, 74.0f, 36.0f, 101.0f, false, 0.56f), 6.2f, glow);
        writeImage(root, "data/textures/intro/futura0.png", title);
    }
    {
        Image subtitle(1024, 128, {0, 0, 0, 0});
        const Glow glow{{0.92f, 0.96f, 1.0f, 1}, {0.25f, 0.6f, 1.0f, 1}, 6.0f, 0.8f};
        drawLettering(subtitle, textFrom(showSubtitle, 28.0f, 992.0f, 78.0f, true, 0.12f), 2.7f, glow);
        writeImage(root, "data/textures/intro/futura1.png", subtitle);
    }
}

void writeEndingImages(const std::string& root)
{
    // 4:1 images on 8 x 2 quads, linear filtering, top row at the top; written unblended into the
    // scene, so the background is black and the colours stand composited over black.
    {
        Image card(1024, 256, {0, 0, 0, 0});
        const Glow small{{0.9f, 0.95f, 1.0f, 1}, {0.3f, 0.55f, 1.0f, 1}, 5.0f, 0.7f};
        const Glow big{{1.0f, 0.96f, 0.88f, 1}, {1.0f, 0.5f, 0.15f, 1}, 10.0f, 0.9f};
        drawLettering(card, textAt("THANKS FOR WATCHING", 34.0f, 512.0f, 76.0f, 0.22f), 3.0f, small);
        drawLettering(card, textAt(groupName, 76.0f, 512.0f, 182.0f, 0.3f), 6.5f, big);
        drawLettering(card, textAt("SEE YOU AT THE NEXT PARTY", 18.0f, 512.0f, 228.0f, 0.3f), 1.7f, small);
        writeImage(root, "data/textures/ending/0.png", card);
    }
    {
        Image card(1024, 256, {0, 0, 0, 0});
        const Glow big{{1.0f, 0.97f, 0.9f, 1}, {1.0f, 0.42f, 0.1f, 1}, 12.0f, 0.95f};
        const Glow small{{0.9f, 0.95f, 1.0f, 1}, {0.3f, 0.55f, 1.0f, 1}, 5.0f, 0.7f};
        drawLettering(card, textAt(showTitle, 96.0f, 512.0f, 150.0f, 0.34f), 8.0f, big);
        drawLettering(card, textAt("THE END", 26.0f, 512.0f, 214.0f, 0.5f), 2.4f, small);
        writeImage(root, "data/textures/ending/1.png", card);
    }
}

void writeConfig(const std::string& root)
{
    gen::writeFile(root, "config", "resolution=1280x720@60\nfullscreen=0\naudiofile=data/test.mp3\n");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    writeStar(root);
    writeLogo(root);
    writeGreetings(root);
    writeTitleImages(root);
    writeEndingImages(root);
    writeConfig(root);
    return 0;
}

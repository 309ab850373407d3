// Model preview: renders OBJ models through the framework's own loader and drawing into a PNG
// contact sheet of six views, so a model can be checked without running the show.
//
//   model_preview [--focus X Y Z R] [--greetings] [--mirror] [--dark] OUT.png MODEL.obj...
//
// Models are Z up in their files; the preview turns them as the show does (model +Z up on the
// screen) and frames their joint bounding box, or the sphere that --focus gives (its centre in
// model coordinates). --greetings shows them in the greetings scene's frame instead,
// world +y up: the building and the greeting words together, as that scene places them; the
// fifth model from data/models/ggreetmodels/ in name order (the load order) gets that scene's
// extra scale and shift.
// --mirror renders through the show's own frustum, which mirrors x: text reads as the show
// shows it. --dark lights like the show's darkest scene, where the ambient colours carry the
// picture, and brightens the result as its exposure pass would (1 - exp(-4 c)).
// It needs an X display (xvfb-run -a under CI) and the working directory that the models'
// map paths are relative to, usually the repository root.
#include "qrb.h"

#include <gd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int tileWidth = 560, tileHeight = 420, columns = 3, rows = 2;

struct View {
    float yaw, pitch; // degrees, around the model's up axis and then tilted toward the viewer
};
// Front three-quarter, side, from above, rear three-quarter, from below, the other side.
constexpr View views[columns * rows] = {{-35, 18}, {-90, 4}, {-20, 62}, {145, 15}, {-30, -16}, {90, 4}};

struct Options {
    bool focus = false, mirror = false, dark = false, greetings = false;
    float centre[3] = {0, 0, 0};
    float radius = 1;
    std::string output;
    std::vector<std::string> models;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--focus" && i + 4 < argc) {
            o.focus = true;
            for (int k = 0; k < 3; ++k)
                o.centre[k] = std::strtof(argv[++i], nullptr);
            o.radius = std::strtof(argv[++i], nullptr);
        } else if (a == "--greetings") {
            o.greetings = true;
        } else if (a == "--mirror") {
            o.mirror = true;
        } else if (a == "--dark") {
            o.dark = true;
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else if (o.output.empty()) {
            o.output = a;
        } else {
            o.models.push_back(a);
        }
    }
    return !o.output.empty() && !o.models.empty() && o.radius > 0;
}

// Model to shown frame: model +Z up (glRotatef(-90, 1, 0, 0)), or the greetings scene's
// glRotatef(90, 0, 0, 1); glTranslatef(3, 4, 0); glRotatef(-90, 1, 0, 0).
void turn(bool greetings)
{
    if (greetings) {
        glRotatef(90, 0, 0, 1);
        glTranslatef(3, 4, 0);
    }
    glRotatef(-90, 1, 0, 0);
}

void turnPoint(bool greetings, const float p[3], float out[3])
{
    if (greetings) {
        out[0] = -(p[2] + 4);
        out[1] = p[0] + 3;
        out[2] = -p[1];
    } else {
        out[0] = p[0];
        out[1] = p[2];
        out[2] = -p[1];
    }
}

// The joint bounding sphere of the loaded models' faces, in the shown frame.
void frame(const std::vector<int32_t>& models, bool greetings, float centre[3], float& radius)
{
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int32_t m : models) {
        const qrb_model& model = modelTable[m];
        for (size_t i = 0; i < static_cast<size_t>(model.faceCount) * 3; ++i) {
            float p[3];
            turnPoint(greetings, &model.faceVertices[i * 3], p);
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
    }
    float r2 = 0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = (lo[k] + hi[k]) / 2;
        r2 += (hi[k] - lo[k]) * (hi[k] - lo[k]) / 4;
    }
    radius = std::max(std::sqrt(r2), 1e-3f);
}

void lights(bool dark)
{
    glEnable(GL_LIGHTING);
    const float none[4] = {0, 0, 0, 1};
    if (dark) {
        // The show's darkest set: a faint ambient light, nearly no direct light.
        const float ambient[4] = {0.1f, 0.1f, 0.1f, 1}, faint[4] = {0.01f, 0.01f, 0.01f, 1};
        const float global[4] = {0.01f, 0.01f, 0.01f, 1}, above[4] = {0, 20, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global);
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, faint);
        glLightfv(GL_LIGHT0, GL_SPECULAR, faint);
        glLightfv(GL_LIGHT0, GL_POSITION, above);
        glDisable(GL_LIGHT1);
        return;
    }
    // A studio: a warm key from the upper left front, a cool fill from the right.
    const float global[4] = {0.18f, 0.18f, 0.2f, 1};
    const float key[4] = {0.95f, 0.92f, 0.85f, 1}, keyAt[4] = {-0.45f, 0.75f, 0.5f, 0};
    const float fill[4] = {0.25f, 0.3f, 0.38f, 1}, fillAt[4] = {0.7f, 0.1f, 0.3f, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, key);
    glLightfv(GL_LIGHT0, GL_SPECULAR, key);
    glLightfv(GL_LIGHT0, GL_POSITION, keyAt);
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT1, GL_AMBIENT, none);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, fill);
    glLightfv(GL_LIGHT1, GL_SPECULAR, none);
    glLightfv(GL_LIGHT1, GL_POSITION, fillAt);
}

// Which of the models is the greetings scene's fifth greeting, or -1.
int fifthGreeting(const Options& o)
{
    std::vector<std::pair<std::string, int>> greetings;
    for (size_t i = 0; i < o.models.size(); ++i)
        if (o.models[i].find("data/models/ggreetmodels/") != std::string::npos)
            greetings.push_back({o.models[i], static_cast<int>(i)});
    std::sort(greetings.begin(), greetings.end());
    return o.greetings && greetings.size() >= 5 ? greetings[4].second : -1;
}

void drawView(const Options& o, const std::vector<int32_t>& models, const float centre[3], float radius,
              const View& v, int tile)
{
    const int x = (tile % columns) * tileWidth, y = (rows - 1 - tile / columns) * tileHeight;
    glViewport(x, y, tileWidth, tileHeight);
    glScissor(x, y, tileWidth, tileHeight);
    glEnable(GL_SCISSOR_TEST);
    if (o.dark)
        glClearColor(0, 0, 0, 1);
    else
        glClearColor(0.33f, 0.37f, 0.44f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double nearPlane = radius * 0.2, half = nearPlane * 0.42, aspect = double(tileWidth) / tileHeight;
    if (o.mirror)
        glFrustum(half * aspect, -half * aspect, -half, half, nearPlane, radius * 12);
    else
        glFrustum(-half * aspect, half * aspect, -half, half, nearPlane, radius * 12);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    lights(o.dark); // lights placed in eye space, before the view transform
    glTranslatef(0, 0, -radius * 2.2f);
    glRotatef(v.pitch, 1, 0, 0);
    glRotatef(v.yaw, 0, 1, 0);
    glTranslatef(-centre[0], -centre[1], -centre[2]);
    turn(o.greetings);
    // The show draws its models in the current colour white, which colour-material tracking
    // makes the specular colour.
    glColor4f(1, 1, 1, 1);
    const int fifth = fifthGreeting(o);
    for (size_t i = 0; i < models.size(); ++i) {
        glPushMatrix();
        if (static_cast<int>(i) == fifth) {
            glScalef(1, 0.87f, 1);
            glTranslatef(0.7f, -8.5f, 0);
        }
        qrb_model_draw(models[i]);
        glPopMatrix();
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_SCISSOR_TEST);
}

// What the dark scene's exposure pass makes of a colour channel.
int exposed(unsigned char c)
{
    return static_cast<int>(std::lround((1.0 - std::exp(-4.0 * c / 255.0)) * 255.0));
}

bool writeSheet(const std::string& path, int width, int height, bool dark)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::unique_ptr<gdImage, void (*)(gdImagePtr)> image(gdImageCreateTrueColor(width, height), gdImageDestroy);
    if (!image)
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // glReadPixels rows run from the bottom; PNG rows from the top.
            const unsigned char* p = &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            if (dark)
                gdImageSetPixel(image.get(), x, y, gdTrueColor(exposed(p[0]), exposed(p[1]), exposed(p[2])));
            else
                gdImageSetPixel(image.get(), x, y, gdTrueColor(p[0], p[1], p[2]));
        }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    gdImagePng(image.get(), file);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: model_preview [--focus X Y Z R] [--greetings] [--mirror] [--dark] OUT.png MODEL.obj...\n");
        return 2;
    }
    const int width = tileWidth * columns, height = tileHeight * rows;
    qrb_window_open(width, height, false);
    qrb_settings.width = static_cast<uint32_t>(width);
    qrb_settings.height = static_cast<uint32_t>(height);
    qrb_gl_init();
    glDisable(GL_BLEND);

    std::vector<int32_t> models;
    for (const std::string& path : o.models)
        models.push_back(qrb_model_loadOBJ(path.c_str()));
    float centre[3];
    float radius = o.radius;
    if (o.focus)
        turnPoint(o.greetings, o.centre, centre);
    else
        frame(models, o.greetings, centre, radius);

    uint32_t faces = 0;
    for (int32_t m : models)
        faces += modelTable[m].faceCount;
    std::printf("%u triangles; framed at (%.1f, %.1f, %.1f), radius %.1f\n", faces, centre[0], centre[1], centre[2],
                radius);

    for (int tile = 0; tile < columns * rows; ++tile)
        drawView(o, models, centre, radius, views[tile], tile);
    if (!writeSheet(o.output, width, height, o.dark)) {
        std::fprintf(stderr, "model_preview: cannot write %s\n", o.output.c_str());
        return 1;
    }
    return 0;
}

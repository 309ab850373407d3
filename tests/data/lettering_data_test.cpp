// The intro's star and logo, the greeting models, the title, closing and landscape images and
// "config", as committed in data/: each file keeps to the subset its reader takes, and stands where
// and how the show draws it. The models are read here with the readers' line rules (substring
// classification, scanf formats) and placed with the show's own turns, written out as matrices.
#include "qrb.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

Vec operator-(Vec a, Vec b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec operator+(Vec a, Vec b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
double dot(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(Vec a, Vec b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

std::string dataPath(const std::string& relative) { return std::string(QRB_SOURCE_DIR) + "/" + relative; }

std::vector<std::string> lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

bool has(const std::string& line, const char* s) { return line.find(s) != std::string::npos; }

struct Triangle {
    Vec corners[3];
    Vec normals[3];
};

struct Model {
    std::vector<Triangle> triangles;
    std::vector<std::string> materials; // in the order of the material lines
    std::vector<size_t> firstFaces;
    std::string library;
    std::vector<std::string> problems;
};

// Reads an OBJ file the way the model reader classifies its lines: "#", then "mtllib", "vt",
// "vn", "v ", "f " (not "off") and "usemtl" (not "(null)"), each read with its scanf format from
// the first character. Faces must be of form 1 (no texture coordinates in these models).
Model readModel(const std::string& relative)
{
    Model m;
    std::vector<Vec> positions, normals;
    std::vector<std::array<int, 6>> faces;
    for (const std::string& line : lines(dataPath(relative))) {
        if (has(line, "#")) {
            m.problems.push_back("comment line: " + line);
        } else if (has(line, "mtllib")) {
            char name[512];
            if (std::sscanf(line.c_str(), "mtllib %511s", name) != 1)
                m.problems.push_back("library line: " + line);
            else
                m.library = name;
        } else if (has(line, "vt") || has(line, "vn")) {
            Vec n{};
            if (!has(line, "vn") || std::sscanf(line.c_str(), "vn %lf %lf %lf", &n[0], &n[1], &n[2]) != 3)
                m.problems.push_back("not a normal line: " + line);
            normals.push_back(n);
        } else if (has(line, "v ")) {
            Vec p{};
            if (std::sscanf(line.c_str(), "v %lf %lf %lf", &p[0], &p[1], &p[2]) != 3)
                m.problems.push_back("vertex line: " + line);
            positions.push_back(p);
        } else if (has(line, "f ") && !has(line, "off")) {
            std::array<int, 6> f{};
            if (std::sscanf(line.c_str(), "f %d//%d %d//%d %d//%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]) != 6)
                m.problems.push_back("face line: " + line);
            faces.push_back(f);
        } else if (has(line, "usemtl") && !has(line, "(null)")) {
            char name[512];
            if (std::sscanf(line.c_str(), "usemtl %511s", name) != 1)
                m.problems.push_back("material line: " + line);
            m.materials.push_back(name);
            m.firstFaces.push_back(faces.size());
        }
    }
    for (const auto& f : faces) {
        Triangle t{};
        for (int c = 0; c < 3; ++c) {
            const int p = f[2 * c], n = f[2 * c + 1];
            if (p < 1 || p > static_cast<int>(positions.size()) || n < 1 || n > static_cast<int>(normals.size())) {
                m.problems.push_back("face index out of range");
                return m;
            }
            t.corners[c] = positions[p - 1];
            t.normals[c] = normals[n - 1];
        }
        m.triangles.push_back(t);
    }
    return m;
}

// A 4x3 affine matrix, as glRotatef / glTranslatef / glScalef build it.
struct Affine {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Vec point(Vec p) const
    {
        Vec r{};
        for (int i = 0; i < 3; ++i)
            r[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3];
        return r;
    }
    Affine then(const Affine& inner) const // this * inner
    {
        Affine r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                r.m[i][j] = m[i][0] * inner.m[0][j] + m[i][1] * inner.m[1][j] + m[i][2] * inner.m[2][j] +
                            (j == 3 ? m[i][3] : 0);
        return r;
    }
};
Affine rotate(double degrees, Vec axis)
{
    const double l = std::sqrt(dot(axis, axis));
    const double x = axis[0] / l, y = axis[1] / l, z = axis[2] / l;
    const double r = degrees * 3.14159265358979323846 / 180, c = std::cos(r), s = std::sin(r), k = 1 - c;
    Affine a;
    const double rows[3][3] = {{x * x * k + c, x * y * k - z * s, x * z * k + y * s},
                               {y * x * k + z * s, y * y * k + c, y * z * k - x * s},
                               {z * x * k - y * s, z * y * k + x * s, z * z * k + c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a.m[i][j] = rows[i][j];
    return a;
}
Affine translate(Vec d)
{
    Affine a;
    for (int i = 0; i < 3; ++i)
        a.m[i][3] = d[i];
    return a;
}
Affine scale(Vec s)
{
    Affine a;
    for (int i = 0; i < 3; ++i)
        a.m[i][i] = s[i];
    return a;
}

struct Box {
    Vec lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
    void add(Vec p)
    {
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
    double size(int axis) const { return hi[axis] - lo[axis]; }
};

struct ModelCase {
    const char* path;
    std::vector<std::string> materials;
};

const ModelCase modelCases[] = {
    {"data/models/star.obj", {"star_gold", "star_rim"}},
    {"data/models/logo.obj", {"logo_face", "logo_bevel", "logo_rail"}},
    {"data/models/ggreetmodels/greet1.obj", {"greet_1"}},
    {"data/models/ggreetmodels/greet2.obj", {"greet_2"}},
    {"data/models/ggreetmodels/greet3.obj", {"greet_3"}},
    {"data/models/ggreetmodels/greet4.obj", {"greet_4"}},
    {"data/models/ggreetmodels/greet5.obj", {"greet_5"}},
    {"data/models/ggreetmodels/greet6.obj", {"greet_6"}},
    {"data/models/ggreetmodels/greet7.obj", {"greet_7"}},
};

TEST(LetteringModels, KeepToTheReadersSubset)
{
    for (const ModelCase& c : modelCases) {
        SCOPED_TRACE(c.path);
        const Model m = readModel(c.path);
        EXPECT_TRUE(m.problems.empty()) << m.problems.front();
        EXPECT_EQ(m.materials, c.materials);
        ASSERT_FALSE(m.triangles.empty());
        EXPECT_EQ(m.firstFaces.front(), 0u) << "faces before the first material are never drawn whole";
        // The library lies beside the model; each material's block starts at its own newmtl line
        // (the reader starts it at the first line containing the name) and has no map line.
        const std::string model = c.path;
        const std::vector<std::string> mtl = lines(dataPath(model.substr(0, model.rfind('/') + 1) + m.library));
        ASSERT_FALSE(mtl.empty());
        for (const std::string& name : m.materials) {
            const auto first = std::find_if(mtl.begin(), mtl.end(), [&](const std::string& l) { return has(l, name.c_str()); });
            ASSERT_NE(first, mtl.end()) << name;
            EXPECT_EQ(*first, "newmtl " + name);
        }
        for (const std::string& line : mtl)
            EXPECT_FALSE(has(line, "map_") || has(line, "bump")) << line;
        for (const Triangle& t : m.triangles)
            for (const Vec& n : t.normals)
                ASSERT_NEAR(std::sqrt(dot(n, n)), 1.0, 2e-3);
    }
}

TEST(LetteringModels, WindCounterClockwiseAroundTheirNormals)
{
    for (const ModelCase& c : modelCases) {
        SCOPED_TRACE(c.path);
        const Model m = readModel(c.path);
        size_t counted = 0, agreeing = 0;
        for (const Triangle& t : m.triangles) {
            const Vec g = cross(t.corners[1] - t.corners[0], t.corners[2] - t.corners[0]);
            if (dot(g, g) < 1e-10)
                continue;
            ++counted;
            agreeing += dot(g, t.normals[0] + t.normals[1] + t.normals[2]) > 0;
        }
        ASSERT_GT(counted, 0u);
        EXPECT_GE(static_cast<double>(agreeing) / static_cast<double>(counted), 0.995);
    }
}

// Scene 7's frame for the building and the greetings, and G5's extra scale and shift.
Affine greetingFrame(int greeting)
{
    Affine frame = rotate(90, {0, 0, 1}).then(translate({3, 4, 0})).then(rotate(-90, {1, 0, 0}));
    if (greeting == 5)
        frame = frame.then(scale({1, 0.87, 1})).then(translate({0.7, -8.5, 0}));
    return frame;
}

TEST(Greetings, BuildUpWritesTheWordFromItsFirstLetter)
{
    for (int g = 1; g <= 7; ++g) {
        SCOPED_TRACE(g);
        const Model m = readModel("data/models/ggreetmodels/greet" + std::to_string(g) + ".obj");
        const Affine frame = greetingFrame(g);
        // The word faces +z; the show's projection mirrors x, so world +x lands on the screen's
        // left and the word reads along world -x: chunks of the file in order move to smaller x.
        constexpr size_t chunks = 6;
        double previous = 1e30;
        Box word;
        for (const Triangle& t : m.triangles)
            word.add(frame.point(t.corners[0]));
        for (size_t k = 0; k < chunks; ++k) {
            const size_t from = m.triangles.size() * k / chunks, to = m.triangles.size() * (k + 1) / chunks;
            double sum = 0;
            for (size_t i = from; i < to; ++i)
                sum += frame.point(m.triangles[i].corners[0])[0];
            const double mean = sum / static_cast<double>(to - from);
            EXPECT_LT(mean, previous) << "chunk " << k;
            previous = mean;
        }
        // The first triangles drawn belong to the first letter, at the word's left end on screen.
        for (size_t i = 0; i < m.triangles.size() / 50; ++i)
            EXPECT_GT(frame.point(m.triangles[i].corners[0])[0], word.hi[0] - 0.12 * word.size(0));
    }
}

TEST(Greetings, StandUprightInSeparateRowsFacingTheSameWay)
{
    std::vector<Box> boxes;
    for (int g = 1; g <= 7; ++g) {
        const Model m = readModel("data/models/ggreetmodels/greet" + std::to_string(g) + ".obj");
        Box b;
        for (const Triangle& t : m.triangles)
            for (const Vec& p : t.corners)
                b.add(greetingFrame(g).point(p));
        boxes.push_back(b);
        SCOPED_TRACE(g);
        // Upright: letters about one unit high (more for the last), a thin depth, a long width.
        EXPECT_GT(b.size(1), 1.0);
        EXPECT_LT(b.size(1), 2.0);
        EXPECT_LT(b.size(2), 0.5);
        EXPECT_GT(b.size(0), 6.0);
    }
    for (int g = 0; g < 7; ++g) {
        SCOPED_TRACE(g + 1);
        // Same depth and centre as G1 (G5 included, through its extra scale and shift).
        EXPECT_NEAR(boxes[g].lo[2], boxes[0].lo[2], 0.05);
        EXPECT_NEAR(boxes[g].hi[2], boxes[0].hi[2], 0.05);
        EXPECT_NEAR((boxes[g].lo[0] + boxes[g].hi[0]) / 2, (boxes[0].lo[0] + boxes[0].hi[0]) / 2, 0.3);
        for (int h = g + 1; h < 7; ++h)
            EXPECT_TRUE(boxes[g].hi[1] < boxes[h].lo[1] || boxes[h].hi[1] < boxes[g].lo[1]) << "rows " << g + 1 << ", " << h + 1;
    }
}

TEST(IntroModels, StandUprightFacingTheCameraAlongPlusZ)
{
    // Scene 0: the star under glRotatef(180, 0.1, 0.6, 0.1), the logo under glRotatef(150, 1, 0, 0),
    // both at scale 2. Seen from a camera looking along +z through the show's mirrored projection,
    // world +x is to the right.
    const Affine starTurn = rotate(180, {0.1, 0.6, 0.1}).then(scale({2, 2, 2}));
    const Affine logoTurn = rotate(150, {1, 0, 0}).then(scale({2, 2, 2}));
    const Model star = readModel("data/models/star.obj");
    Box starBox;
    for (const Triangle& t : star.triangles)
        for (const Vec& p : t.corners)
            starBox.add(starTurn.point(p));
    EXPECT_GT(starBox.size(1), 1.5 * starBox.size(2)); // a flat star, upright
    EXPECT_GT(starBox.size(0), 1.5 * starBox.size(2));

    const Model logo = readModel("data/models/logo.obj");
    Box logoBox;
    for (const Triangle& t : logo.triangles)
        for (const Vec& p : t.corners)
            logoBox.add(logoTurn.point(p));
    EXPECT_GT(logoBox.size(0), 5 * logoBox.size(1)); // a wide word, upright
    EXPECT_GT(logoBox.size(1), 3 * logoBox.size(2));
    // The letters' front faces (the first material) face the camera, -z, or the back, +z.
    size_t front = 0, back = 0;
    for (size_t i = 0; i < logo.firstFaces[1]; ++i) {
        const Vec n = logoTurn.point(logo.triangles[i].normals[0]) - logoTurn.point({0, 0, 0});
        front += n[2] < -0.9 * std::sqrt(dot(n, n));
        back += n[2] > 0.9 * std::sqrt(dot(n, n));
    }
    EXPECT_GT(front, 0u);
    EXPECT_NEAR(static_cast<double>(front), static_cast<double>(back), 0.1 * static_cast<double>(front));
    // The first letter is on the viewer's left: at the smaller world x.
    const double firstLetterX = logoTurn.point(logo.triangles.front().corners[0])[0];
    const double lastFrontX = logoTurn.point(logo.triangles[logo.firstFaces[1] - 1].corners[0])[0];
    EXPECT_LT(firstLetterX, lastFrontX);
    EXPECT_LT(firstLetterX, (logoBox.lo[0] + logoBox.hi[0]) / 2);
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::array<double, 4>> rgba; // 0..1
    const std::array<double, 4>& at(int x, int y) const { return rgba[static_cast<size_t>(y) * width + x]; }
};

// Decoded by the framework's own PNG reader, as the show loads it.
Pixels readPNG(const std::string& relative)
{
    Pixels p;
    const std::string bytes = qrb_test_readFile(dataPath(relative));
    const qrb_texture_image image = qrb_texture_decodePNG(
        relative.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 8192);
    EXPECT_EQ(image.message, "");
    if (!image.pixels)
        return p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    for (size_t i = 0; i < static_cast<size_t>(p.width) * static_cast<size_t>(p.height); ++i) {
        const unsigned char* c = &image.pixels[4 * i];
        p.rgba.push_back({c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0});
    }
    return p;
}

// Columns (x from, x to) of the pixels with alpha above a threshold, and whether the border is clear.
struct Extent {
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
};
Extent opaqueExtent(const Pixels& p, double threshold)
{
    Extent e;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y)[3] > threshold) {
                e.x0 = std::min(e.x0, x);
                e.x1 = std::max(e.x1, x);
                e.y0 = std::min(e.y0, y);
                e.y1 = std::max(e.y1, y);
            }
    return e;
}

TEST(TitleImages, FitTheirQuadsAndTheVisiblePartOfThem)
{
    struct ImageCase {
        const char* path;
        int width, height;
        double from, to; // the share of the width the lettering must lie in
    };
    const ImageCase cases[] = {
        // The title's quad shows at most its left 89 % (it slides in from the right).
        {"data/textures/intro/futura0.png", 1024, 128, 0.0, 0.89},
        // The subtitle is set right-aligned.
        {"data/textures/intro/futura1.png", 1024, 128, 0.1, 1.0},
        {"data/textures/ending/0.png", 1024, 256, 0.05, 0.95},
        {"data/textures/ending/1.png", 1024, 256, 0.05, 0.95},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.path);
        const Pixels p = readPNG(c.path);
        ASSERT_EQ(p.width, c.width);
        ASSERT_EQ(p.height, c.height);
        const Extent letters = opaqueExtent(p, 0.9);
        ASSERT_GE(letters.x1, 0) << "no opaque lettering";
        EXPECT_GE(letters.x0, c.from * p.width);
        EXPECT_LE(letters.x1, c.to * p.width);
        // The glow fades out inside the image: its border is transparent.
        const Extent glow = opaqueExtent(p, 0.02);
        EXPECT_GT(glow.x0, 0);
        EXPECT_LT(glow.x1, p.width - 1);
        EXPECT_GT(glow.y0, 0);
        EXPECT_LT(glow.y1, p.height - 1);
        // Stored composited over black: where nothing is drawn the colour is black.
        EXPECT_EQ(p.at(0, 0)[0] + p.at(0, 0)[1] + p.at(0, 0)[2], 0.0);
    }
}

TEST(TerrainTextures, TileSeamlesslyWithLowContrast)
{
    for (const char* path : {"data/textures/rocky-grass.png", "data/textures/rocky-middle.png",
                             "data/textures/rocky-snow.png"}) {
        SCOPED_TRACE(path);
        const Pixels p = readPNG(path);
        ASSERT_EQ(p.width, 256);
        ASSERT_EQ(p.height, 256);
        const auto luma = [&](int x, int y) {
            const auto& c = p.at((x + p.width) % p.width, (y + p.height) % p.height);
            return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
        };
        double sum = 0, sum2 = 0, inner = 0, seam = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                sum += luma(x, y);
                sum2 += luma(x, y) * luma(x, y);
                EXPECT_EQ(p.at(x, y)[3], 1.0);
            }
        const double n = static_cast<double>(p.width) * p.height;
        const double deviation = std::sqrt(sum2 / n - (sum / n) * (sum / n));
        EXPECT_LT(deviation, 0.06) << "contrast";
        for (int i = 0; i < p.height; ++i) {
            seam += std::fabs(luma(p.width - 1, i) - luma(0, i)) + std::fabs(luma(i, p.height - 1) - luma(i, 0));
            inner += std::fabs(luma(p.width / 2, i) - luma(p.width / 2 - 1, i)) +
                     std::fabs(luma(i, p.height / 2) - luma(i, p.height / 2 - 1));
        }
        EXPECT_LT(inner / (2 * p.height), 0.02) << "neighbouring texels differ little";
        EXPECT_LT(seam, 1.5 * inner + 0.5) << "the wrap-around seam is no stronger than any other step";
    }
}

TEST(NightSky, IsADarkFieldOfStars)
{
    const Pixels p = readPNG("data/textures/nightsky.png");
    ASSERT_GT(p.width, 0);
    size_t bright = 0, dark = 0;
    for (const auto& c : p.rgba) {
        const double l = (c[0] + c[1] + c[2]) / 3;
        bright += l > 0.6;
        dark += l < 0.15;
    }
    EXPECT_GT(bright, 500u);
    EXPECT_GT(static_cast<double>(dark), 0.9 * static_cast<double>(p.rgba.size()));
}

TEST(Config, OpensA1280By720WindowOnTheDesktop)
{
    // Read as the entry reads it: each key at its first occurrence anywhere in the text.
    std::ifstream in(dataPath("config"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int width = 0, height = 0, rate = 0, fullscreen = -1;
    ASSERT_NE(text.find("resolution"), std::string::npos);
    EXPECT_EQ(std::sscanf(text.c_str() + text.find("resolution"), "resolution=%dx%d@%d", &width, &height, &rate), 3);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    ASSERT_NE(text.find("fullscreen"), std::string::npos);
    EXPECT_EQ(std::sscanf(text.c_str() + text.find("fullscreen"), "fullscreen=%d", &fullscreen), 1);
    EXPECT_EQ(fullscreen, 0);
    const size_t audio = text.find("audiofile");
    ASSERT_NE(audio, std::string::npos);
    EXPECT_EQ(text.substr(audio + 10, text.find('\n', audio) - audio - 10), "data/test.mp3");
}

} // namespace

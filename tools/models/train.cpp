// Generates Train01: a streamlined high-speed power car with its livery texture.
//
// Model units are 2 cm (the show draws the train at scale 0.02), Z up, the car along Y with its
// nose at -Y: 1000 units long (20 m), 150 wide, 200 high. The wheels stand at Z = 0, the top of
// the rails in the track models, and their treads are 1.5 m apart like the rail heads'
// centres there. The body is a loft of superellipse rings; its texture is painted by mapping
// each texel back to the point of the body it covers, so the livery follows the shape.
#include "image.h"
#include "mesh.h"
#include "paint.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using gen::Color;
using gen::Vec2;
using gen::Vec3;
using shapes::smoothstep;

const std::string folder = "data/models/DemoModels/CityMap/Vehicles/SpeedTrain";
const std::string liveryPath = folder + "/train_livery.png";
const std::string plainPath = folder + "/train_plain.png";

constexpr float noseTip = -500, noseEnd = -200, rearEnd = 500;
constexpr float halfWidth = 75, roofTop = 200, floorBottom = 50;
constexpr float wheelRadius = 23, treadX = 37.5f; // 1.5 m between tread centres, as the rails
constexpr float bogieFront = -280, bogieRear = 320, axleHalfBase = 75;

constexpr int ringPoints = 56;
constexpr int liveryWidth = 1024, liveryHeight = 512;

// ---- the body surface

struct Section {
    float w, zb, zt, nUp, nDown;
};

float noseParam(float y) { return shapes::clamp01((y - noseTip) / (noseEnd - noseTip)); }

Section section(float y)
{
    Section s{halfWidth, floorBottom, roofTop, 3.2f, 7.0f};
    if (y < noseEnd) {
        const float t = noseParam(y), q = std::sin(gen::pi / 2 * t);
        s.w = halfWidth * std::pow(q, 0.6f);
        s.zt = 52 + (roofTop - 52) * std::pow(q, 0.85f);
        // A low plough under the tip, rising to the floor before the front bogie.
        s.zb = t < 0.05f ? 52 - 28 * std::sqrt(t / 0.05f) : 24 + (floorBottom - 24) * smoothstep(0.22f, 0.40f, t);
        s.nUp = 2.4f + 0.8f * t;
        s.nDown = 3.0f + 4.0f * t;
    }
    // The rear end rounds off over the last 20 units.
    if (y > rearEnd - 20) {
        const float r = (y - (rearEnd - 20)) / 20;
        const float shrink = 12 * (1 - std::sqrt(std::max(0.0f, 1 - r * r)));
        s.w -= shrink;
        s.zt -= shrink;
        s.zb += shrink * 0.5f;
    }
    return s;
}

// The point of the ring at y for ring parameter phi in [0, 2 pi): from the bottom centre up the
// right side (+X), over the roof and down the left side. angle returns the side angle, from
// -90 (bottom) over 0 (widest) to 90 degrees (roof centre).
Vec3 bodyPoint(float y, float phi, float* angle = nullptr)
{
    const Section s = section(y);
    const bool right = phi <= gen::pi;
    const float theta = right ? phi - gen::pi / 2 : 3 * gen::pi / 2 - phi;
    if (angle)
        *angle = theta * 180 / gen::pi;
    const float zc = s.zb + 0.36f * (s.zt - s.zb);
    const float c = std::cos(theta), sn = std::sin(theta);
    float x, z;
    if (theta >= 0) {
        x = s.w * std::pow(std::max(c, 0.0f), 2 / s.nUp);
        z = zc + (s.zt - zc) * std::pow(sn, 2 / s.nUp);
    } else {
        x = s.w * std::pow(std::max(c, 0.0f), 2 / s.nDown);
        z = zc - (zc - s.zb) * std::pow(-sn, 2 / s.nDown);
    }
    return {right ? x : -x, y, z};
}

std::vector<float> stations()
{
    std::vector<float> ys;
    constexpr int noseStations = 40;
    for (int i = 0; i < noseStations; ++i)
        ys.push_back(noseTip + (noseEnd - noseTip) * std::pow(static_cast<float>(i) / noseStations, 1.7f));
    for (float y = noseEnd; y < rearEnd - 20; y += 20)
        ys.push_back(y);
    for (float y : {480.0f, 488.0f, 494.0f, 498.0f, 500.0f})
        ys.push_back(y);
    return ys;
}

float liveryU(float y) { return (y - noseTip) / (rearEnd - noseTip); }

void addBody(shapes::Builder& b)
{
    const std::vector<float> ys = stations();
    const size_t rows = ys.size();
    std::vector<Vec3> p(rows * (ringPoints + 1)), n(rows * (ringPoints + 1));
    const auto at = [&](size_t i, int j) { return i * (ringPoints + 1) + static_cast<size_t>(j); };
    for (size_t i = 0; i < rows; ++i)
        for (int j = 0; j <= ringPoints; ++j)
            p[at(i, j)] = bodyPoint(ys[i], 2 * gen::pi * j / ringPoints);
    // Smooth normals from the surface's two tangents; the tip ring is a point facing forward.
    for (size_t i = 0; i < rows; ++i)
        for (int j = 0; j <= ringPoints; ++j) {
            const float y0 = i > 0 ? ys[i - 1] : ys[i], y1 = i + 1 < rows ? ys[i + 1] : ys[i];
            const float dphi = 2 * gen::pi / ringPoints, phi = dphi * j;
            const Vec3 alongY = bodyPoint(y1, phi) - bodyPoint(y0, phi);
            const Vec3 around = bodyPoint(ys[i], phi + dphi * 0.5f) - bodyPoint(ys[i], phi - dphi * 0.5f + (j == 0 ? 2 * gen::pi : 0));
            Vec3 normal = gen::cross(alongY, around);
            if (i == 0 || gen::length(normal) < 1e-6f)
                normal = {0, -1, 0};
            if (i + 1 == rows)
                normal = {0, 1, 0};
            n[at(i, j)] = gen::normalize(normal);
        }
    for (size_t i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < ringPoints; ++j) {
            const auto corner = [&](size_t ii, int jj) {
                return shapes::Corner{p[at(ii, jj)], n[at(ii, jj)],
                                      {liveryU(ys[ii]), static_cast<float>(jj) / ringPoints}};
            };
            const shapes::Corner a = corner(i, j), bb = corner(i, j + 1), c = corner(i + 1, j + 1),
                                 d = corner(i + 1, j);
            b.triangle(a, d, c);
            b.triangle(a, c, bb);
        }
    // The flat rear face, a fan around its centre.
    const size_t last = rows - 1;
    const Section s = section(rearEnd);
    const Vec3 centre{0, rearEnd, s.zb + 0.4f * (s.zt - s.zb)};
    for (int j = 0; j < ringPoints; ++j) {
        const Vec3 q0 = p[at(last, j)], q1 = p[at(last, j + 1)];
        const Vec2 uv{liveryU(rearEnd) - 0.002f, 0.75f};
        b.triangle({centre, {0, 1, 0}, uv}, {q1, {0, 1, 0}, uv}, {q0, {0, 1, 0}, uv});
    }
}

// ---- the livery

Color mixc(Color a, Color b, float t) { return gen::mix(a, b, shapes::clamp01(t)); }

// Coverage of a rounded rectangle at (a, b): 1 inside, 0 outside, soft over one unit.
float roundedBox(float a, float b, float a0, float a1, float b0, float b1, float r)
{
    const float ca = std::clamp(a, a0 + r, a1 - r), cb = std::clamp(b, b0 + r, b1 - r);
    const float d = std::hypot(a - ca, b - cb) - r;
    return shapes::clamp01(0.5f - d);
}

// The point of the body's mesh (not of the exact surface) that texture coordinate (y, phi)
// lands on, interpolated over its grid cell, so that a stripe painted at constant height stays
// straight on the faces that show it.
Vec3 meshPoint(const std::vector<float>& ys, float y, float phi)
{
    const size_t i = static_cast<size_t>(std::upper_bound(ys.begin(), ys.end(), y) - ys.begin());
    const size_t i0 = i == 0 ? 0 : std::min(i - 1, ys.size() - 2);
    const float fy = shapes::clamp01((y - ys[i0]) / (ys[i0 + 1] - ys[i0]));
    const float ring = phi / (2 * gen::pi) * ringPoints;
    const int j = std::min(static_cast<int>(ring), ringPoints - 1);
    const float fj = ring - static_cast<float>(j);
    const auto grid = [&](size_t ii, int jj) { return bodyPoint(ys[ii], 2 * gen::pi * jj / ringPoints); };
    const Vec3 a = gen::lerp(grid(i0, j), grid(i0, j + 1), fj), b = gen::lerp(grid(i0 + 1, j), grid(i0 + 1, j + 1), fj);
    return gen::lerp(a, b, fy);
}

Color liveryAt(const std::vector<float>& ys, float y, float phi)
{
    float angle = 0;
    bodyPoint(y, phi, &angle);
    const Vec3 p = meshPoint(ys, y, phi);
    const float t = noseParam(y);
    const Section s = section(y);

    const Color white = paint::rgb(0.93f, 0.94f, 0.95f), roof = paint::rgb(0.72f, 0.74f, 0.77f);
    const Color skirt = paint::rgb(0.17f, 0.18f, 0.2f), red = paint::rgb(0.78f, 0.08f, 0.1f);
    const Color navy = paint::rgb(0.08f, 0.16f, 0.38f), band = paint::rgb(0.05f, 0.06f, 0.08f);

    Color c = white;
    // Roof a shade darker from the shoulder up, the lower body dark.
    c = mixc(c, roof, (p.z - (s.zt - 16)) / 4 + (y < noseEnd ? -10 : 0));
    c = mixc(c, skirt, (62 - p.z) + 0.5f);
    // Red and navy stripes run along the sides and wrap around the nose.
    c = mixc(c, red, std::min(p.z - 68, 80 - p.z) + 0.5f);
    c = mixc(c, navy, std::min(p.z - 84, 87.5f - p.z) + 0.5f);

    // Windscreen: a wrap-around pane over the upper nose, with a black frame.
    const float lowEdge = 52 - 22 * smoothstep(0.27f, 0.62f, t);
    const float ws = std::min({(t - 0.27f) * 300, (0.62f - t) * 300, (angle - lowEdge) * 1.2f});
    if (ws > -1 && y < noseEnd) {
        const float rise = shapes::clamp01((angle - lowEdge) / (90 - lowEdge));
        const Color glass = mixc(paint::rgb(0.03f, 0.05f, 0.08f), paint::rgb(0.22f, 0.3f, 0.4f),
                                 0.2f + 0.7f * smoothstep(0.45f, 0.62f, t) * (1 - rise * 0.4f));
        c = mixc(c, band, ws + 1);
        c = mixc(c, glass, ws - 2.5f);
        // Two wipers parked along the pane's lower edge, one either side of the middle.
        const float wiper = std::min({(t - 0.283f) * 600, (0.292f - t) * 600, angle - 58, 86 - angle});
        c = mixc(c, paint::rgb(0.02f, 0.02f, 0.02f), wiper * (ws > 2.5f ? 1 : 0));
    }

    // Headlights low on the nose, each a bright lens in a dark bezel.
    if (y < -455) {
        const float across = std::fabs(p.x) / std::max(s.w, 1.0f);
        const float d = std::hypot((across - 0.62f) * 30, p.z - 60);
        c = mixc(c, band, 7.5f - d);
        c = mixc(c, paint::rgb(1.0f, 0.97f, 0.86f), 5.5f - d);
    }

    // Cab side window, a door and the passenger windows in a dark band; grilles at the rear.
    c = mixc(c, band, roundedBox(y, p.z, -238 + (152 - p.z) * 0.55f, -184, 116, 152, 4) * 2);
    c = mixc(c, paint::rgb(0.16f, 0.2f, 0.27f), roundedBox(y, p.z, -235 + (150 - p.z) * 0.55f, -187, 118, 150, 3) * 2);
    const float doorEdge = std::max(roundedBox(y, p.z, -178, -152, 60, 180, 4) - roundedBox(y, p.z, -177, -153, 61, 179, 3), 0.0f);
    c = mixc(c, paint::rgb(0.3f, 0.3f, 0.32f), doorEdge);
    c = mixc(c, paint::rgb(0.16f, 0.2f, 0.27f), roundedBox(y, p.z, -172, -158, 128, 160, 3));
    c = mixc(c, band, roundedBox(y, p.z, -140, 262, 110, 156, 6));
    if (y > -140 && y < 262) {
        const float pitch = 57.5f, local = std::fmod(y + 140, pitch);
        const float pane = roundedBox(local, p.z, 5, pitch - 5, 114, 152, 5);
        const float sky = smoothstep(118, 150, p.z);
        c = mixc(c, mixc(paint::rgb(0.1f, 0.13f, 0.18f), paint::rgb(0.34f, 0.42f, 0.52f), sky), pane);
    }
    for (float y0 : {292.0f, 372.0f}) {
        const float grille = roundedBox(y, p.z, y0, y0 + 72, 112, 164, 3);
        const float slat = std::fmod(p.z - 112, 5.0f) < 2.2f ? 0.12f : 0.32f;
        c = mixc(c, paint::rgb(slat, slat, slat + 0.02f), grille);
    }
    // Panel joints.
    for (float joint : {-200.0f, 280.0f, 460.0f})
        c = mixc(c, paint::scale(c, 0.75f), (0.8f - std::fabs(y - joint)) * (p.z > 62 ? 1 : 0));
    // The coupler flap's seam across the nose, below the windscreen.
    c = mixc(c, paint::scale(c, 0.6f), (0.7f - std::fabs(y + 462)) * (p.z < 100 ? 1 : 0));
    return c;
}

gen::Image makeLivery()
{
    gen::Image image(liveryWidth, liveryHeight);
    const std::vector<float> ys = stations();
    for (int ty = 0; ty < liveryHeight; ++ty)
        for (int tx = 0; tx < liveryWidth; ++tx) {
            // Four samples per texel keep the edges clean under nearest filtering.
            Color sum{0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const float u = (tx + 0.25f + 0.5f * (k & 1)) / liveryWidth;
                const float v = (ty + 0.25f + 0.5f * (k >> 1)) / liveryHeight;
                const Color c = liveryAt(ys, noseTip + u * (rearEnd - noseTip), v * 2 * gen::pi);
                sum = {sum.r + c.r / 4, sum.g + c.g / 4, sum.b + c.b / 4, 1};
            }
            image.at(tx, ty) = sum;
        }
    return image;
}

// ---- running gear and roof

void addWheelset(shapes::Builder& b, float y)
{
    b.material("wheel_steel");
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * treadX;
        // Tread, then the flange on the inner side, then a dished disc face outside.
        b.cylinder({x - side * 3.5f, y, wheelRadius}, {x + side * 3.5f, y, wheelRadius}, wheelRadius, wheelRadius,
                   20, true, true);
        b.cylinder({x - side * 5.5f, y, wheelRadius}, {x - side * 3.5f, y, wheelRadius}, wheelRadius + 2.2f,
                   wheelRadius + 2.2f, 20, true, true);
    }
    b.cylinder({-treadX, y, wheelRadius}, {treadX, y, wheelRadius}, 3.5f, 3.5f, 8, false, false);
    b.material("bogie_steel");
    // Brake discs on the axle, axle boxes outside the wheels.
    for (float side : {-1.0f, 1.0f}) {
        b.cylinder({side * 12, y, wheelRadius}, {side * 16, y, wheelRadius}, 15, 15, 14, true, true);
        b.cylinder({side * 42, y, wheelRadius}, {side * 50, y, wheelRadius}, 7, 7, 10, false, true);
    }
}

void addBogie(shapes::Builder& b, float yc)
{
    for (float dy : {-axleHalfBase, axleHalfBase})
        addWheelset(b, yc + dy);
    b.material("bogie_steel");
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * 44, x1 = side * 54;
        const float lo = std::min(x0, x1), hi = std::max(x0, x1);
        // Side frame: deep in the middle, stepping up over the axle boxes.
        b.box({lo, yc - 40, 24}, {hi, yc + 40, 42});
        b.box({lo, yc - 100, 33}, {hi, yc - 40, 42});
        b.box({lo, yc + 40, 33}, {hi, yc + 100, 42});
        // Primary springs over the axle boxes, secondary springs under the body.
        for (float dy : {-axleHalfBase, axleHalfBase})
            b.cylinder({side * 46, yc + dy, 30}, {side * 46, yc + dy, 33}, 5, 5, 8, false, false);
        b.cylinder({side * 49, yc, 42}, {side * 49, yc, 50}, 9, 9, 12, false, true);
        // Yaw damper along the frame.
        b.cylinder({side * 57, yc - 60, 38}, {side * 57, yc + 20, 38}, 2.5f, 2.5f, 6, true, true);
    }
    b.box({-44, yc - 10, 26}, {44, yc + 10, 40});                 // transom
    b.box({-30, yc - 60, 28}, {30, yc - 52, 36});                 // brake beams
    b.box({-30, yc + 52, 28}, {30, yc + 60, 36});
}

void addUnderframe(shapes::Builder& b)
{
    b.material("underfloor");
    // Equipment cases between the bogies, of different sizes like transformer, tanks and boxes.
    b.box({-62, -170, 30}, {62, -40, 50}, shapes::Builder::allFaces & ~shapes::Builder::plusZ);
    b.box({-58, -30, 26}, {58, 120, 50}, shapes::Builder::allFaces & ~shapes::Builder::plusZ);
    b.box({-60, 130, 32}, {60, 215, 50}, shapes::Builder::allFaces & ~shapes::Builder::plusZ);
    b.cylinder({-40, 140, 38}, {40, 140, 38}, 9, 9, 12, true, true);
    b.cylinder({-40, 190, 38}, {40, 190, 38}, 9, 9, 12, true, true);
    // Side fairings between the bogies hide the equipment, as on a fast train.
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * 66, x1 = side * 70;
        b.box({std::min(x0, x1), -198, 30}, {std::max(x0, x1), 232, 54},
              shapes::Builder::allFaces & ~shapes::Builder::plusZ);
    }
    // Coupler hood under the nose tip, gangway bellows on the rear face.
    b.material("gangway");
    b.box({-36, rearEnd - 2, 58}, {36, rearEnd + 14, 182});
    b.box({-12, rearEnd - 2, 38}, {12, rearEnd + 24, 52});
}

void addRoof(shapes::Builder& b)
{
    b.material("roof_gear");
    // A fairing over the high-voltage gear, then the pantograph folded down on its frame.
    b.box({-34, 380, 196}, {34, 470, 212});
    b.cylinder({-34, 380, 204}, {34, 380, 204}, 8, 8, 10, true, true);
    b.box({-26, 250, 197}, {26, 340, 203});
    b.material("insulator");
    for (float x : {-20.0f, 20.0f})
        for (float y : {260.0f, 330.0f})
            b.cylinder({x, y, 198}, {x, y, 214}, 3.2f, 2.4f, 8, false, true);
    for (float y : {400.0f, 450.0f})
        b.cylinder({0, y, 212}, {0, y, 226}, 3.5f, 2.5f, 8, false, true);
    // Radio aerials on the cab roof.
    b.material("roof_gear");
    for (float x : {-18.0f, 18.0f}) {
        b.cylinder({x, -150, 197}, {x, -150, 201}, 3.5f, 3.0f, 10, false, true);
        b.cylinder({x, -150, 201}, {x, -150, 214}, 0.8f, 0.4f, 6, false, true);
    }
    b.material("pantograph");
    b.box({-24, 255, 214}, {24, 335, 218});
    // Lower and upper arms in a flat Z, the collector head across the car.
    b.beam({-12, 270, 218}, {-8, 330, 232}, 2.6f, true);
    b.beam({12, 270, 218}, {8, 330, 232}, 2.6f, true);
    b.beam({-8, 330, 232}, {-4, 240, 240}, 2.0f, true);
    b.beam({8, 330, 232}, {4, 240, 240}, 2.0f, true);
    b.box({-36, 236, 239}, {36, 244, 243});
    b.box({-40, 232, 236}, {-36, 248, 240});
    b.box({36, 232, 236}, {40, 248, 240});
}

gen::Image plainImage() { return gen::Image(8, 8, {1, 1, 1, 1}); }

} // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    shapes::Builder b;
    b.material("body_paint");
    addBody(b);
    addBogie(b, bogieFront);
    addBogie(b, bogieRear);
    addUnderframe(b);
    addRoof(b);
    gen::Mesh mesh;
    b.emit(mesh);

    using shapes::makeMaterial;
    const std::vector<gen::Material> materials = {
        makeMaterial("body_paint", {0.45f, 0.45f, 0.45f}, {1, 1, 1}, {0.8f, 0.8f, 0.8f}, 64, liveryPath),
        makeMaterial("wheel_steel", {0.35f, 0.35f, 0.36f}, {0.55f, 0.55f, 0.57f}, {0.9f, 0.9f, 0.9f}, 80, plainPath),
        makeMaterial("bogie_steel", {0.14f, 0.14f, 0.15f}, {0.22f, 0.22f, 0.24f}, {0.25f, 0.25f, 0.25f}, 50, plainPath),
        makeMaterial("underfloor", {0.1f, 0.1f, 0.11f}, {0.15f, 0.15f, 0.16f}, {0.1f, 0.1f, 0.1f}, 100, plainPath),
        makeMaterial("gangway", {0.04f, 0.04f, 0.04f}, {0.07f, 0.07f, 0.07f}, {0.05f, 0.05f, 0.05f}, 100, plainPath),
        makeMaterial("roof_gear", {0.4f, 0.41f, 0.43f}, {0.55f, 0.56f, 0.58f}, {0.5f, 0.5f, 0.5f}, 40, plainPath),
        makeMaterial("insulator", {0.35f, 0.14f, 0.08f}, {0.55f, 0.2f, 0.1f}, {0.7f, 0.6f, 0.5f}, 90, plainPath),
        makeMaterial("pantograph", {0.1f, 0.1f, 0.1f}, {0.18f, 0.18f, 0.19f}, {0.5f, 0.5f, 0.5f}, 50, plainPath),
    };
    gen::writePNG(root, liveryPath, makeLivery());
    gen::writePNG(root, plainPath, plainImage());
    gen::writeModel(root, folder, "Train01", mesh, materials, "high-speed power car, nose toward -Y");
    return 0;
}

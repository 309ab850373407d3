// The show's models as the framework loads them: every model file of the asset table that is
// in data/ goes through the real OBJ and MTL readers, its maps through the PNG loader, and the
// result must be drawable as the show draws it. The train, the track and the building are also
// held to the frames the scenes place them in.
#include "support/gl_context.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string speedTrain = "data/models/DemoModels/CityMap/Vehicles/SpeedTrain/";
const std::string trainPath = speedTrain + "Train01.obj";
const std::string railPath = speedTrain + "Rail01.obj";
const std::string bedPath = speedTrain + "Rail01Carriage01.obj";

constexpr int anyFormat = -1;

struct ModelCase {
    std::string path;
    int faceFormat; // 0: textured faces, 1: untextured, anyFormat: not fixed here
    bool required;  // made by this repository's model generators, so it must be there
};

// The models of the asset table in load order; the greetings folder's files are taken in name
// order, as their load order is.
std::vector<ModelCase> tableModels()
{
    std::vector<ModelCase> cases = {
        {trainPath, 0, true},
        {railPath, 1, true},
        {bedPath, 0, true},
        {"data/models/star.obj", anyFormat, false},
        {"data/models/logo.obj", anyFormat, false},
        {"data/models/DemoModels/RigedModel/TowerModel02.obj", 1, true},
    };
    std::vector<std::string> greetings;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::string(QRB_SOURCE_DIR) + "/data/models/ggreetmodels", error))
        if (entry.path().extension() == ".obj")
            greetings.push_back("data/models/ggreetmodels/" + entry.path().filename().string());
    std::sort(greetings.begin(), greetings.end());
    for (const std::string& g : greetings)
        cases.push_back({g, anyFormat, false});
    cases.push_back({"data/models/DemoModels/StudentScraper/singleAppLvl01.obj", 1, true});
    return cases;
}

const qrb_model& load(const std::string& path)
{
    qrb_object object{};
    qrb_object_loadFromOBJ(path.c_str(), &object);
    return modelTable[object.model];
}

struct Box {
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
};

// The bounds of the corners that pass the filter.
template <typename Filter>
Box bounds(const qrb_model& m, Filter keep)
{
    Box b;
    for (size_t i = 0; i < static_cast<size_t>(m.faceCount) * 3; ++i) {
        const float* p = &m.faceVertices[i * 3];
        if (!keep(p[0], p[1], p[2]))
            continue;
        for (int k = 0; k < 3; ++k) {
            b.lo[k] = std::min(b.lo[k], p[k]);
            b.hi[k] = std::max(b.hi[k], p[k]);
        }
    }
    return b;
}

Box bounds(const qrb_model& m)
{
    return bounds(m, [](float, float, float) { return true; });
}

class ShowModels : public GLTest {};

TEST_F(ShowModels, EveryModelOfTheTableLoadsAndIsDrawable)
{
    ScopedWorkingDirectory root(QRB_SOURCE_DIR);
    for (const ModelCase& c : tableModels()) {
        SCOPED_TRACE(c.path);
        if (!std::filesystem::exists(c.path)) {
            EXPECT_FALSE(c.required) << "the generators make this file; run `make assets`";
            continue;
        }
        const qrb_model& m = load(c.path);
        EXPECT_GT(m.faceCount, 0u);
        ASSERT_GT(m.materialCount, 0u);
        if (c.faceFormat != anyFormat) {
            EXPECT_EQ(m.faceFormat, c.faceFormat);
        }
        // Faces before the first material line belong to no range: the show never draws them.
        EXPECT_EQ(m.materials[0].firstFace, 0);
        for (uint32_t k = 0; k < m.materialCount; ++k) {
            SCOPED_TRACE("material " + std::to_string(k));
            const qrb_material& material = m.materials[k];
            // OpenGL refuses a shininess outside 0..128 and keeps the previous one.
            EXPECT_GE(material.Ns, 0.0f);
            EXPECT_LE(material.Ns, 128.0f);
            // A textured model binds every material's map; a material without one would bind
            // texture 0 for its range.
            if (m.faceFormat == 0) {
                EXPECT_NE(material.diffuseTexture, 0u);
            }
        }
        // Every corner's normal is a unit vector: a zero normal is lit black.
        size_t badNormals = 0;
        for (size_t i = 0; i < static_cast<size_t>(m.faceCount) * 3; ++i) {
            const float* n = &m.faceNormals[i * 3];
            if (std::fabs(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) - 1.0f) > 2e-3f)
                ++badNormals;
        }
        EXPECT_EQ(badNormals, 0u);
    }
}

// The scenes draw a rail segment at scale 0.005 every 10 units and the train at 0.02, both
// turned so that model +Z is up, on one origin: the segments must be 2000 units long, the rails'
// top and the wheels' treads at Z = 0, the gauge standard, the nose toward -Y.
TEST_F(ShowModels, TrainAndTrackFitTogether)
{
    ScopedWorkingDirectory root(QRB_SOURCE_DIR);
    const qrb_model& rail = load(railPath);
    const qrb_model& bed = load(bedPath);
    const qrb_model& train = load(trainPath);

    const Box railBox = bounds(rail), bedBox = bounds(bed);
    for (const Box& b : {railBox, bedBox}) {
        EXPECT_FLOAT_EQ(b.lo[1], -1000.0f);
        EXPECT_FLOAT_EQ(b.hi[1], 1000.0f);
    }
    EXPECT_FLOAT_EQ(railBox.hi[2], 0.0f);
    EXPECT_LT(bedBox.hi[2], 0.0f);
    // 1435 mm between the heads' running edges: 287 units.
    const Box rightHead = bounds(rail, [](float x, float, float z) { return x > 0 && z > -10; });
    EXPECT_NEAR(rightHead.lo[0], 287.0f / 2, 0.01f);

    const Box trainBox = bounds(train);
    EXPECT_NEAR(trainBox.hi[0] - trainBox.lo[0], 150.0f, 2.0f);
    EXPECT_NEAR(trainBox.lo[1], -500.0f, 0.01f);
    EXPECT_NEAR(trainBox.hi[1] - trainBox.lo[1], 1000.0f, 30.0f);
    EXPECT_GE(trainBox.lo[2], -3.0f); // only the flanges reach below the rails' top
    // The treads' outer edges (x 41) reach down to Z = 0, no further.
    const Box tread = bounds(train, [](float x, float, float) { return std::fabs(std::fabs(x) - 41.0f) < 0.5f; });
    EXPECT_NEAR(tread.lo[2], 0.0f, 0.01f);
    // Tread centres and rail-head centres line up in world units.
    const float railCentre = (rightHead.lo[0] + rightHead.hi[0]) / 2 * 0.005f;
    EXPECT_NEAR(37.5f * 0.02f, railCentre, 0.01f);
    // The nose slopes down toward -Y; the rear end stands full height.
    const Box front = bounds(train, [](float, float y, float) { return y < -450; });
    const Box rear = bounds(train, [](float, float y, float) { return y > 450; });
    EXPECT_LT(front.hi[2], 120.0f);
    EXPECT_GT(rear.hi[2], 190.0f);
}

// The greetings scene turns the building with glRotatef(90, 0, 0, 1); glTranslatef(3, 4, 0);
// glRotatef(-90, 1, 0, 0): model +X is world up and model -Y faces world +z, where the greeting
// words stand 14.5 units out. The building stands on model x = 0 with its front facade just
// behind them.
TEST_F(ShowModels, BuildingStandsInTheGreetingsFrame)
{
    ScopedWorkingDirectory root(QRB_SOURCE_DIR);
    const Box building = bounds(load("data/models/DemoModels/StudentScraper/singleAppLvl01.obj"));
    EXPECT_FLOAT_EQ(building.lo[0], 0.0f);
    EXPECT_GT(building.hi[0], 40.0f);
    EXPECT_GT(building.lo[1], -14.0f); // clear of the words
    EXPECT_LT(building.lo[1], -12.0f);
    EXPECT_NEAR((building.lo[2] + building.hi[2]) / 2, 0.0f, 0.5f);
}

} // namespace

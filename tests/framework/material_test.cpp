/*
 * Tests the MTL material reader two ways: qrb_material_read takes a file path, and
 * qrb_material_parseMTL takes text already in memory. The fixture swaps the map loader for
 * recordMap in SetUp and puts the previous loader back in TearDown, so no textures are created and
 * each requested map path is recorded instead. Each case clears mapsLoaded first, so texture names
 * start again at 101. Outcomes are checked for the exact message, the exits flag and exit code -1,
 * next to the material fields. The cases cover block boundaries found by name, per-line error
 * messages, partial colour lines, empty and missing libraries, and every prefix of a fixture
 * library.
 */
#include "qrb.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Map files the reader asked for, in order; the n-th load gets texture name 101 + n.
std::vector<std::string> mapsLoaded;

// Stands in for texture loading and hands out names by call order. The first call after a clear
// gives 101 and the next gives 102, so a test can tell which map ended up in diffuseTexture or
// bumpTexture.
void recordMap(const char* path, qrb_texture* tex)
{
    mapsLoaded.emplace_back(path);
    tex->textureName = static_cast<GLuint>(100 + mapsLoaded.size());
}

class MaterialReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        mapsLoaded.clear();
        // Saves the loader that was installed so TearDown can restore it; later tests in the same
        // binary then start from the same loader as before.
        previous = qrb_material_setMapLoader(recordMap);
    }
    void TearDown() override { qrb_material_setMapLoader(previous); }
    qrb_material_mapLoader previous = nullptr;
};

// Expected numeric fields of one material, in the order the brace initialisers below fill them:
// the Ka, Kd and Ks triples, then Ni, Ns, d and illum.
struct Values {
    float Ka[3], Kd[3], Ks[3];
    float Ni, Ns, d;
    int illum;
};

// EXPECT_FLOAT_EQ allows a few ulps, so values parsed from text such as "0.1" still match the
// float literals here.
void expectValues(const qrb_material& m, const Values& v)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(m.Ka[i], v.Ka[i]) << "Ka " << i;
        EXPECT_FLOAT_EQ(m.Kd[i], v.Kd[i]) << "Kd " << i;
        EXPECT_FLOAT_EQ(m.Ks[i], v.Ks[i]) << "Ks " << i;
    }
    EXPECT_FLOAT_EQ(m.Ni, v.Ni);
    EXPECT_FLOAT_EQ(m.Ns, v.Ns);
    EXPECT_FLOAT_EQ(m.d, v.d);
    EXPECT_EQ(m.illum, v.illum);
}

const std::string woodLibrary = std::string(QRB_FIXTURE_DIR) + "/models/wood.mtl";

// diffuse and bump are the recordMap names expected in those fields; 0 means the field stayed as
// zero-initialised. flags is the textureFlags value expected after the read.
struct WoodCase {
    const char* name;
    std::vector<std::string> maps;
    uint32_t diffuse, bump;
    int flags;
    Values values;
};

// wood.mtl holds darkwood, wood and stone in this order.
TEST_F(MaterialReader, BlocksStartAtTheFirstMentionOfTheName)
{
    const Values darkwood{{0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}, 1.5f, 10, 0.5f, 1};
    // Ni and d come from darkwood: wood's block gives neither.
    const Values wood{{0.4f, 0.4f, 0.4f}, {0.5f, 0.5f, 0.5f}, {0.6f, 0.6f, 0.6f}, 1.5f, 20, 0.5f, 2};
    const Values stone{{0.7f, 0.7f, 0.7f}, {0.8f, 0.8f, 0.8f}, {0.9f, 0.9f, 0.9f}, 3, 30, 0.75f, 3};
    // Example for "wood": the read opens at darkwood, so darkwood.png gets 101, wood.png 102 and
    // wood_bump.png 103. The expected diffuse is 102, so a later map line replaces an earlier one.
    // For "glass", no map loads, the values end at stone's and the flags fall to 0.
    const WoodCase cases[] = {
        {"darkwood stops at wood", {"textures/darkwood.png"}, 101, 0, 1, darkwood},
        {"wood begins at darkwood", {"textures/darkwood.png", "textures/wood.png", "textures/wood_bump.png"},
         102, 103, 4, wood},
        {"stone with a plain bump line", {"textures/stone_bump.PNG"}, 0, 101, 2, stone},
        {"a name no line holds reads every value", {}, 0, 0, 0, stone},
    };
    // Indexed in step with cases: names[i] is the material read for cases[i].
    const char* names[] = {"darkwood", "wood", "stone", "glass"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const WoodCase& c = cases[i];
        SCOPED_TRACE(c.name);
        mapsLoaded.clear();
        qrb_material material{};
        // Preset to a value no case expects, so each check shows the reader wrote textureFlags,
        // including the 0 for a name that no line holds.
        material.textureFlags = 77;
        // 5 is the first face passed in, and it is expected back unchanged in firstFace.
        const qrb_load_outcome outcome = qrb_material_read(&material, woodLibrary.c_str(), names[i], 5);
        EXPECT_EQ(outcome.output, "");
        EXPECT_FALSE(outcome.exits);
        EXPECT_EQ(mapsLoaded, c.maps);
        EXPECT_EQ(material.diffuseTexture, c.diffuse);
        EXPECT_EQ(material.bumpTexture, c.bump);
        EXPECT_EQ(material.textureFlags, c.flags);
        EXPECT_EQ(material.firstFace, 5);
        expectValues(material, c.values);
    }
}

struct LineCase {
    const char* name;
    const char* library;
    const char* output;
    std::vector<std::string> maps;
};

TEST_F(MaterialReader, LinesAndTheirMessages)
{
    // Each expected output is the whole message. The echoed lines show that map_Ks, map_Ns and
    // map_d are reported as Ks, Ns and d lines, while map_Ka passes silently. A map line with
    // options takes "-s" as its file. Any line that merely mentions the name, such as a comment or
    // "newmtl oaktree", opens or continues the oak block.
    const LineCase cases[] = {
        {"jpeg map", "newmtl oak\nmap_Kd tex/oak.jpg\n",
         "[!] Error loading texture tex/oak.jpg, needs to be png (.PNG .png) (obj)", {}},
        {"option before the file", "newmtl oak\nmap_Kd -s 2 2 2 oak.png\n",
         "[!] Error loading texture -s, needs to be png (.PNG .png) (obj)", {}},
        {"map key without a file", "newmtl oak\nmap_Kd\n",
         "[!] Couldn't read line into material (obj): \nmap_Kd\n\n", {}},
        {"bump map without a file", "newmtl oak\nmap_bump \n",
         "[!] Couldn't read line into material (obj): \nmap_bump \n\n", {}},
        {"map_Ks ends the load, even before the block", "map_Ks spec.png\nnewmtl oak\n",
         "[!] Error loading Ks value from line (obj)\nKs spec.png\n\n", {}},
        {"map_Ns", "newmtl oak\nmap_Ns s.png\n", "[!] Error loading Ns value from line (obj)\nNs s.png\n\n", {}},
        {"map_d", "newmtl oak\nmap_d s.png\n", "[!] Error loading d value from line (obj)\nd s.png\n\n", {}},
        {"map_Ka passes", "newmtl oak\nmap_Ka amb.png\n", "", {}},
        {"Ni without a number", "newmtl oak\nNi x\n", "[!] Error loading Ni value from line (obj)\nNi x\n\n", {}},
        {"illum without a number", "newmtl oak\n  illum two\n",
         "[!] Error loading illum value from line (obj)\nillum two\n\n", {}},
        {"Kd with two numbers", "newmtl oak\nKd 1 1\n", "[!] Error loading Kd value from line (obj)\nKd 1 1\n\n", {}},
        {"Ks with letters", "newmtl oak\nKs 1 x 1\n",
         "[!] Error loading Ks value from line (obj)\nKs 1 x 1\n\n", {}},
        {"a name followed by a word after d", "newmtl red paint\nKd 1 1 1\n",
         "[!] Error loading d value from line (obj)\nd paint\n\n", {}},
        {"maps before the block are not read", "newmtl pine\nmap_Kd pine.png\nnewmtl oak\nmap_Kd oak.png\n", "",
         {"oak.png"}},
        {"the name in a comment opens the block",
         "# oak note\nmap_Kd early.png\nnewmtl other\nmap_Kd late.png\n", "", {"early.png"}},
        {"a longer name belongs to the block",
         "newmtl oak\nmap_Kd oak.png\nnewmtl oaktree\nmap_Kd oaktree.png\nnewmtl pine\nmap_Kd pine.png\n", "",
         {"oak.png", "oaktree.png"}},
        {"a line read as empty", "newmtl oak\n\0Kd 1 1 1\n", "[!] Error reading lib.mtl\n", {}},
        {"a one-byte library reads as empty", "\n", "[!] Error reading lib.mtl\n", {}},
        // fgets with the file's length as its limit cuts a one-line file's last byte.
        {"a one-line library", "Ns x\n", "[!] Error loading Ns value from line (obj)\nNs x\n", {}},
        {"CR LF lines", "newmtl oak\r\nKd 1 1 1\r\nmap_Kd oak.png\r\n", "", {"oak.png"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        mapsLoaded.clear();
        // Building a std::string from a const char* stops at the first NUL, so the NUL case is
        // rebuilt with an explicit length of 21 to keep that byte and the text after it.
        std::string text(c.library);
        if (std::string(c.name) == "a line read as empty")
            text = std::string("newmtl oak\n\0Kd 1 1 1\n", 21); // keeps its NUL byte
        qrb_material material{};
        // "lib.mtl" is used only in messages; the text itself is parsed, looking for material
        // "oak" with first face 0.
        const qrb_load_outcome outcome = qrb_material_parseMTL("lib.mtl", text, "oak", 0, &material);
        EXPECT_EQ(outcome.output, c.output);
        // A non-empty expected message must come with an exit, and an empty one with none.
        EXPECT_EQ(outcome.exits, std::string(c.output) != "");
        if (outcome.exits) {
            EXPECT_EQ(outcome.exitCode, -1);
        }
        EXPECT_EQ(mapsLoaded, c.maps);
    }
}

// Ka is given a single number, so only Ka[0] changes to 0.5; the other two keep their preset 9.
TEST_F(MaterialReader, PartialKaSetsTheLeadingComponents)
{
    qrb_material material{};
    material.Ka[0] = material.Ka[1] = material.Ka[2] = 9.0f;
    const qrb_load_outcome outcome = qrb_material_parseMTL("lib.mtl", "newmtl a\nKa 0.5\n", "a", 0, &material);
    EXPECT_FALSE(outcome.exits);
    EXPECT_EQ(outcome.output, "");
    EXPECT_FLOAT_EQ(material.Ka[0], 0.5f);
    EXPECT_FLOAT_EQ(material.Ka[1], 9.0f);
    EXPECT_FLOAT_EQ(material.Ka[2], 9.0f);
}

// An empty file still sets firstFace and resets textureFlags from 3 to 0. The preset
// diffuseTexture and Ns stay as they were, and no map is requested.
TEST_F(MaterialReader, EmptyLibrarySetsOnlyFirstFaceAndFlags)
{
    TempDir dir;
    const std::string path = dir.write("empty.mtl", "");
    qrb_material material{};
    material.textureFlags = 3;
    material.diffuseTexture = 8;
    material.Ns = 12.0f;
    const qrb_load_outcome outcome = qrb_material_read(&material, path.c_str(), "a", 4);
    EXPECT_FALSE(outcome.exits);
    EXPECT_EQ(material.firstFace, 4);
    EXPECT_EQ(material.textureFlags, 0);
    EXPECT_EQ(material.diffuseTexture, 8u);
    EXPECT_FLOAT_EQ(material.Ns, 12.0f);
    EXPECT_TRUE(mapsLoaded.empty());
}

TEST_F(MaterialReader, MissingLibrary)
{
    qrb_material material{};
    qrb_load_outcome outcome = qrb_material_read(&material, "no/such.mtl", "a", 0);
    EXPECT_EQ(outcome.output, "[!] Couldn't open no/such.mtl\n");
    EXPECT_EQ(outcome.exitCode, -1);
    // A null path gives the same message, with the path printed as "(null)".
    outcome = qrb_material_read(&material, nullptr, "a", 0);
    EXPECT_EQ(outcome.output, "[!] Couldn't open (null)\n");
    EXPECT_TRUE(outcome.exits);
}

// Every prefix of a valid library reads or ends with a message; none crashes.
TEST_F(MaterialReader, EveryPrefixEndsCleanly)
{
    // The assertion stops the test if the fixture could not be read. The loop then covers lengths
    // from 0 up to and including the full size.
    const std::string library = qrb_test_readFile(woodLibrary);
    ASSERT_FALSE(library.empty());
    for (size_t length = 0; length <= library.size(); ++length) {
        SCOPED_TRACE(length);
        qrb_material material{};
        const qrb_load_outcome outcome =
            qrb_material_parseMTL("wood.mtl", std::string_view(library.data(), length), "wood", 0, &material);
        if (outcome.exits) {
            EXPECT_EQ(outcome.exitCode, -1);
            // rfind(prefix, 0) returns 0 only when the message starts with "[!] ".
            EXPECT_EQ(outcome.output.rfind("[!] ", 0), 0u) << outcome.output;
        } else {
            EXPECT_EQ(outcome.output, "");
        }
    }
}

} // namespace

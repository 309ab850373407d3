/*
 * Tests the OBJ model reader. Most cases call qrb_model_parseOBJ on text in memory, with
 * recordMaterial in place of the material reader, so each usemtl line only records the library
 * path, name and first face it would pass. One test runs the real material reader with a map
 * recorder. Others start a probe program as a child process to check the printed output and exit
 * status of whole loads, including loads that exhaust the heap. Every model is released with
 * qrb_model_free after its checks, whether or not the load failed.
 */
#include "qrb.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Material lines the reader met: library, name and first face, as the material reader got them.
struct MaterialRequest {
    std::string library;
    std::string name;
    int32_t firstFace;
    bool operator==(const MaterialRequest& o) const
    {
        return library == o.library && name == o.name && firstFace == o.firstFace;
    }
};
// Lets gtest print the recorded requests when a vector comparison fails.
std::ostream& operator<<(std::ostream& out, const MaterialRequest& r)
{
    return out << "{" << r.library << ", " << r.name << ", " << r.firstFace << "}";
}
std::vector<MaterialRequest> requests;

qrb_load_outcome recordMaterial(qrb_material* material, const char* library, const char* name, int32_t firstFace)
{
    requests.push_back({library, name, firstFace});
    // Copies firstFace into the material so the tests can check that the model keeps what the
    // reader was given. Ns records the call order. The empty outcome returned means no message and
    // no exit.
    material->firstFace = firstFace;
    material->Ns = static_cast<float>(requests.size());
    return {};
}

struct ModelCase {
    const char* name;
    std::string obj;
    std::string output; // empty: "done loading m.obj\n"
    uint32_t faces;
    int32_t faceFormat;
    std::vector<MaterialRequest> materials;
};

const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\n";

TEST(ModelReader, LinesAndTheirMessages)
{
    // Form 0 faces are v/vt/vn and form 1 faces are v//vn; faces without normals are rejected. The
    // expectations show that a keyword anywhere in a line selects its kind, so "usemtl envtex"
    // reads as "vt" and "g leaf 2" as a face. A data line containing "#" adds no number. Face
    // ranges are checked only after the whole file is read, so an error met on a later line is
    // reported first.
    const ModelCase cases[] = {
        {"empty file", "", "", 0, 0, {}},
        {"form 0", triangle + "f 1/1/1 2/2/1 3/3/1\n", "", 1, 0, {}},
        {"form 1", triangle + "f 1//1 2//1 3//1\n", "", 1, 1, {}},
        {"quad keeps three corners", triangle + "v 1 1 0\nf 1/1/1 2/2/1 3/3/1 4/1/1\n", "", 1, 0, {}},
        {"no normals", triangle + "f 1 2 3\n", "[!] unable to get faces in m.obj\n", 0, 0, {}},
        {"texture coordinates, no normals", triangle + "f 1/1 2/2 3/3\n", "[!] unable to get faces in m.obj\n",
         0, 0, {}},
        {"the last face decides the form", triangle + "f 1//1 2//1 3//1\nf 1/1/1 2/2/1 3/3/1\nf 1//1 2//1 3//1\n",
         "", 3, 1, {}},
        {"comments, smoothing and groups", "# 8 vt lines\n" + triangle + "s off\no thing\ng leaves\n"
                                           "f 1//1 2//1 3//1\n",
         "", 1, 1, {}},
        {"g leaf 2 is a face line", triangle + "g leaf 2\n", "[!] unable to get faces in m.obj\n", 0, 0, {}},
        {"a commented vertex takes no number", "v 0 0 0\nv 1 0 0 # note\nvn 0 0 1\nf 1//1 2//1 2//1\n",
         "[!] Face number out of range in m.obj (line 4)\n", 0, 0, {}},
        {"texcoord line without v", triangle + "vt 0.5\n",
         "line error: vt 0.5\n\n[!] unable to read texcoord in m.obj\n", 0, 0, {}},
        {"usemtl envtex is a texcoord line", "mtllib a.mtl\nusemtl envtex\n",
         "line error: usemtl envtex\n\n[!] unable to read texcoord in m.obj\n", 0, 0, {}},
        {"normal with two numbers", "vn 0 1\n", "[!] unable to read normal in m.obj\n", 0, 0, {}},
        {"vertex error names its line", "# head\n\nv 1 2\n",
         "v 1 2\n\n[!] unable to read vertex in m.obj (line 3)\n", 0, 0, {}},
        {"a keyword not in the first column", "\n v 1 2 3\n", " v 1 2 3\n\n[!] unable to read vertex in m.obj (line 2)\n",
         0, 0, {}},
        {"a line without line feed loses its last byte", "v 1 2 3",
         "v 1 2 \n[!] unable to read vertex in m.obj (line 1)\n", 0, 0, {}},
        {"a line read as empty", std::string("v 1 2 3\n\0\n", 10), "[!] Error reading m.obj\n", 0, 0, {}},
        {"a one-byte file reads as empty", "\n", "[!] Error reading m.obj\n", 0, 0, {}},
        {"CR LF lines", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nvn 0 0 1\r\nf 1//1 2//1 3//1\r\n", "", 1, 1, {}},
        {"material ranges", "mtllib m.mtl\n" + triangle + "f 1//1 2//1 3//1\nusemtl red\nusemtl blue\n"
                            "f 1//1 2//1 3//1\nusemtl (null)\nf 1//1 2//1 3//1\n",
         "", 3, 1, {{"dir/m.mtl", "red", 1}, {"dir/m.mtl", "blue", 1}}},
        {"the last library serves every material", "mtllib first.mtl\nusemtl red\nmtllib second.mtl\n", "", 0, 0,
         {{"dir/second.mtl", "red", 0}}},
        {"usemtl without a name", "mtllib m.mtl\nusemtl\n", "[!] Unable to get materialname from line: \nusemtl\n\n",
         0, 0, {}},
        // Faults mended: numbers outside their kind, materials without a library, "mtllib" in data.
        {"face number 0", triangle + "f 0//1 2//1 3//1\n", "[!] Face number out of range in m.obj (line 8)\n", 0, 0,
         {}},
        {"negative face number", triangle + "f 1//1 2//-1 3//1\n",
         "[!] Face number out of range in m.obj (line 8)\n", 0, 0, {}},
        {"face number past the vertices", triangle + "f 1//1 2//1 4//1\n",
         "[!] Face number out of range in m.obj (line 8)\n", 0, 0, {}},
        {"normal number past the normals", triangle + "f 1//1 2//2 3//1\n",
         "[!] Face number out of range in m.obj (line 8)\n", 0, 0, {}},
        {"a wrapped number", triangle + "f 1//1 2//1 2147483648//1\n",
         "[!] Face number out of range in m.obj (line 8)\n", 0, 0, {}},
        {"texture number past the coordinates", triangle + "f 1/1/1 2/4/1 3/3/1\n",
         "[!] Face number out of range in m.obj (line 8)\n", 0, 0, {}},
        {"a later line's own message comes first", triangle + "f 1//1 2//1 9//1\nv 1 2\n",
         "v 1 2\n\n[!] unable to read vertex in m.obj (line 9)\n", 0, 0, {}},
        {"a later face in neither form comes first", triangle + "f 0//1 2//1 3//1\nf 1 2 3\n",
         "[!] unable to get faces in m.obj\n", 0, 0, {}},
        {"the first bad face line is named", triangle + "f 1/1/1 2/9/1 3/3/1\nf 1/1/1 2/2/1 9/3/1\n",
         "[!] Face number out of range in m.obj (line 8)\n", 0, 0, {}},
        {"texture numbers of a form 1 model are not named", triangle + "f 1/9/1 2/2/1 3/3/1\nf 1//1 2//1 9//1\n",
         "[!] Face number out of range in m.obj (line 9)\n", 0, 0, {}},
        {"unused texture numbers are not checked", triangle + "f 1/9/1 2/4/1 3/3/1\nf 1//1 2//1 3//1\n", "", 2, 1,
         {}},
        {"mixed forms ending in form 0", triangle + "f 1//1 2//1 3//1\nf 1/1/1 2/2/1 3/3/1\n", "", 2, 0, {}},
        {"materials without a library", triangle + "usemtl red\n",
         "[!] usemtl without an mtllib line in m.obj (line 8)\n", 0, 0, {}},
        {"a face line that mentions mtllib", triangle + "f 1//1 2//1 3//1 mtllib\n",
         "[!] Data line with \"mtllib\" in m.obj (line 8)\n", 0, 0, {}},
        {"a material line that mentions mtllib", "mtllib m.mtl\nusemtl mtllib_red\n",
         "[!] Data line with \"mtllib\" in m.obj (line 2)\n", 0, 0, {}},
        {"an object line that mentions mtllib", "o mtllib_thing\n", "", 0, 0, {}},
        {"library name of 511 characters", "mtllib " + std::string(511, 'n') + "\n", "", 0, 0, {}},
        {"library name of 512 characters", "mtllib " + std::string(512, 'n') + "\n",
         "[!] mtllib name too long in m.obj (line 1)\n", 0, 0, {}},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        qrb_model model{};
        // The "dir/" prefix appears only when materials are expected, so the recorded library
        // paths show the library being joined to the model's folder.
        const std::string path = c.materials.empty() ? "m.obj" : "dir/m.obj";
        const qrb_load_outcome outcome = qrb_model_parseOBJ(path.c_str(), c.obj, &model, recordMaterial);
        const bool fails = !c.output.empty();
        EXPECT_EQ(outcome.output, fails ? c.output : "done loading " + path + "\n");
        EXPECT_EQ(outcome.exits, fails);
        if (fails) {
            EXPECT_EQ(outcome.exitCode, -1);
        } else {
            EXPECT_EQ(model.faceCount, c.faces);
            EXPECT_EQ(model.faceFormat, c.faceFormat);
            EXPECT_EQ(model.materialCount, c.materials.size());
            EXPECT_EQ(requests, c.materials);
            // Each material keeps the firstFace its reader stored, in usemtl order; "usemtl
            // (null)" adds no material.
            for (size_t k = 0; k < c.materials.size(); ++k)
                EXPECT_EQ(model.materials[k].firstFace, c.materials[k].firstFace);
        }
        qrb_model_free(&model);
    }
}

TEST(ModelReader, FacesBecomeFlatCornerArrays)
{
    // Vertex 2 is referenced before its line: numbers are resolved once the whole file is read.
    const std::string obj = "v 1 2 3\nvn 0 0 1\nvt 0.25 0.75\nf 1/1/1 2/2/2 1/1/1 4/4/4\n"
                            "vt 0.5 1\nv 4 5 6\nvn 0 1 0\n# v 7 8 9\nvt 0.125 0 # uv\n";
    qrb_model model{};
    const qrb_load_outcome outcome = qrb_model_parseOBJ("m.obj", obj, &model, recordMaterial);
    ASSERT_FALSE(outcome.exits) << outcome.output;
    // "# v 7 8 9" and "vt 0.125 0 # uv" are not counted. The quad keeps only its first three
    // corners, so its fourth index is never used, and corner 2 resolves to vertex (4,5,6), normal
    // (0,1,0) and coordinate (0.5,1).
    EXPECT_EQ(model.vertexCount, 2u);
    EXPECT_EQ(model.normalCount, 2u);
    EXPECT_EQ(model.texCoordCount, 2u);
    EXPECT_EQ(model.faceCount, 1u);
    const float vertices[9] = {1, 2, 3, 4, 5, 6, 1, 2, 3};
    const float normals[9] = {0, 0, 1, 0, 1, 0, 0, 0, 1};
    const float texCoords[6] = {0.25f, 0.75f, 0.5f, 1, 0.25f, 0.75f};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(model.faceVertices[i], vertices[i]) << i;
        EXPECT_EQ(model.faceNormals[i], normals[i]) << i;
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(model.faceTexCoords[i], texCoords[i]) << i;
    // The arrays read as they stand are given back.
    EXPECT_EQ(model.vertices, nullptr);
    EXPECT_EQ(model.vertexIndices, nullptr);
    EXPECT_EQ(model.mtllibPath, nullptr);
    qrb_model_free(&model);
}

TEST(ModelReader, LibraryPathJoinsTheModelFolder)
{
    const struct {
        const char* model;
        const char* library;
    } cases[] = {
        {"data/models/star.obj", "data/models/star.mtl"},
        {"data\\models\\star.obj", "data\\models/star.mtl"},
        {"data/models\\star.obj", "data/models/star.mtl"},
        {"/star.obj", "/star.mtl"},
        // Without a folder the library is looked for beside the model, not at the root.
        {"star.obj", "star.mtl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        qrb_model model{};
        const qrb_load_outcome outcome = qrb_model_parseOBJ(c.model, "mtllib star.mtl\n", &model, recordMaterial);
        EXPECT_FALSE(outcome.exits);
        ASSERT_NE(model.mtllibPath, nullptr);
        EXPECT_STREQ(model.mtllibPath, c.library);
        qrb_model_free(&model);
    }
}

// The real material reader, with map files recorded instead of made into textures.
std::vector<std::string> mapsLoaded;
void recordMap(const char* path, qrb_texture* tex)
{
    mapsLoaded.emplace_back(path);
    // Names start at 1 here, unlike in the material tests, so material k is expected to hold
    // texture k + 1.
    tex->textureName = static_cast<GLuint>(mapsLoaded.size());
}

TEST(ModelReader, EveryMaterialLineReadsTheLibraryAgain)
{
    TempDir dir;
    dir.write("models/wood.mtl", "newmtl oak\nKd 0.5 0.25 1\nmap_Kd textures/oak.png\n");
    const std::string path = dir.write("models/m.obj", "mtllib wood.mtl\n" + triangle +
                                                           "usemtl oak\nusemtl oak\nf 1//1 2//1 3//1\nusemtl oak\n");
    mapsLoaded.clear();
    const qrb_material_mapLoader previous = qrb_material_setMapLoader(recordMap);
    qrb_model model{};
    const qrb_load_outcome outcome = qrb_model_readOBJ(path.c_str(), &model);
    // The recorder is removed before the assertion, so a failed ASSERT cannot leave it installed
    // for later tests.
    qrb_material_setMapLoader(previous);
    ASSERT_FALSE(outcome.exits) << outcome.output;
    // Three records, three textures; maps are named relative to the working folder.
    EXPECT_EQ(mapsLoaded, std::vector<std::string>(3, "textures/oak.png"));
    ASSERT_EQ(model.materialCount, 3u);
    const int32_t firstFaces[3] = {0, 0, 1};
    for (uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(model.materials[k].diffuseTexture, k + 1);
        EXPECT_EQ(model.materials[k].firstFace, firstFaces[k]);
        EXPECT_FLOAT_EQ(model.materials[k].Kd[1], 0.25f);
    }
    qrb_model_free(&model);
}

// Every prefix of a valid model loads or ends with a message; none crashes or reads out of bounds.
TEST(ModelReader, EveryPrefixEndsCleanly)
{
    const std::string obj = qrb_test_readFile(std::string(QRB_FIXTURE_DIR) + "/models/quads.obj");
    ASSERT_FALSE(obj.empty());
    for (size_t length = 0; length <= obj.size(); ++length) {
        SCOPED_TRACE(length);
        requests.clear();
        qrb_model model{};
        const qrb_load_outcome outcome =
            qrb_model_parseOBJ("models/quads.obj", std::string_view(obj.data(), length), &model, recordMaterial);
        if (outcome.exits) {
            EXPECT_EQ(outcome.exitCode, -1);
            EXPECT_FALSE(outcome.output.empty());
        } else {
            EXPECT_EQ(outcome.output, "done loading models/quads.obj\n");
            // For every prefix that loads, the last material's first face must not lie past the
            // face count.
            EXPECT_LE(model.materialCount == 0 ? 0u : uint32_t(model.materials[model.materialCount - 1].firstFace),
                      model.faceCount);
        }
        qrb_model_free(&model);
    }
}

struct ProcessCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    int exitCode;
};

// The probe's commands load, load-times and material print results or messages. An exit code of -1
// shows up as 255 because a process status keeps only its low eight bits. The 129th load fails
// after 128 loads succeed.
TEST(ModelLoader, WholeProcess)
{
    TempDir dir;
    const std::string empty = dir.write("empty.obj", "");
    const std::string bad = dir.write("bad.obj", "# bad\nv 1 2\n");
    const std::string missing = dir.file("missing.obj");
    std::string many;
    for (int i = 0; i < 128; ++i)
        many += "done loading " + empty + "\n";
    const ProcessCase cases[] = {
        {"empty file", {"load", empty}, "done loading " + empty + "\ncount 1\n", 0},
        {"missing file", {"load", missing}, "[!] Couldn't open " + missing + "\n", 255},
        {"bad vertex", {"load", empty, bad}, "done loading " + empty + "\nv 1 2\n\n[!] unable to read vertex in " + bad +
                                                 " (line 2)\n", 255},
        {"a folder", {"load", dir.path()}, "[!] Error reading " + dir.path() + "\n", 255},
        {"128 models", {"load-times", "128", empty}, many + "count 128\n", 0},
        {"a 129th model", {"load-times", "129", empty}, many + "[!] Maximum amount of models reached.\n", 255},
        {"material lines without a library", {"load", dir.write("nolib.obj", "usemtl red\n")},
         "[!] usemtl without an mtllib line in " + dir.file("nolib.obj") + " (line 1)\n", 255},
        {"library missing", {"load", dir.write("lib.obj", "mtllib none.mtl\nusemtl red\n")},
         "[!] Couldn't open " + dir.path() + "/none.mtl\n", 255},
        {"map file missing", {"material", dir.write("m.mtl", "newmtl red\nmap_Kd " + dir.file("x.png") + "\n"), "red"},
         "[! " + dir.file("x.png") + "] file not found.\n", 255},
        {"map not png", {"material", dir.write("j.mtl", "newmtl red\nmap_Kd x.jpg\n"), "red"},
         "[!] Error loading texture x.jpg, needs to be png (.PNG .png) (obj)", 255},
        {"material not in the library", {"material", dir.file("j.mtl"), "blue"}, "flags 0\n", 0},
    };
    for (const ProcessCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv{QRB_PROGRAM_MODEL_PROBE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ChildResult result = runChild(argv);
        EXPECT_FALSE(result.signaled);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.exitCode, c.exitCode);
    }
}

// A heap that refuses a block gives a message and exit -1, never a crash.
ChildResult loadWithSmallHeap(const std::string& path)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps its own heap: make it refuse large blocks instead.
    ChildOptions options;
    options.env = {"ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=20:detect_leaks=0"};
    return runChild({QRB_PROGRAM_MODEL_PROBE, "load", path}, options);
#else
    // Without AddressSanitizer, the probe's limit command runs the load itself.
    return runChild({QRB_PROGRAM_MODEL_PROBE, "limit", "60", path});
#endif
}

TEST(ModelLoader, FailedAllocationEndsWithAMessage)
{
    TempDir dir;
    std::string obj = "v 0 0 0\nvn 0 0 1\n";
    const std::string face = "f 1//1 1//1 1//1\n";
    // Reserving first fills the 17,000,000-byte text (17 bytes per face line) without repeated
    // reallocation.
    obj.reserve(obj.size() + face.size() * 1000000);
    for (int i = 0; i < 1000000; ++i)
        obj += face;
    const std::string path = dir.write("big.obj", obj);
    const ChildResult result = loadWithSmallHeap(path);
    EXPECT_FALSE(result.signaled);
    EXPECT_EQ(result.exitCode, 255);
    // Only the prefix is compared, because the parenthesised detail after the path is not fixed.
    EXPECT_EQ(result.out.rfind("[!] Couldn't allocate data when reading " + path + " (", 0), 0u) << result.out;
}

TEST(ModelLoader, FailedAllocationForTheLibraryEndsWithAMessage)
{
    TempDir dir;
    std::string library;
    const std::string line = "Ns 1\n";
    // At 5 bytes per line and 5,000,000 lines, the library is 25,000,000 bytes, more than the 20
    // MB cap set under AddressSanitizer.
    library.reserve(line.size() * 5000000);
    for (int i = 0; i < 5000000; ++i)
        library += line;
    dir.write("big.mtl", library);
    const std::string path = dir.write("m.obj", "mtllib big.mtl\nusemtl a\n");
    const ChildResult result = loadWithSmallHeap(path);
    EXPECT_FALSE(result.signaled);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.out.rfind("[!] Couldn't allocate data when reading " + dir.file("big.mtl") + " (", 0), 0u)
        << result.out;
}

} // namespace

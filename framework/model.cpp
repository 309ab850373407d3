// OBJ models: the two-pass reader, the model table and the drawing of material ranges.
#include "model.h"

#include "text_file.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Slots are filled in load order by qrb_model_loadOBJ and never emptied. modelCount is the next
// free slot, so the loaded models are exactly slots 0 to modelCount - 1.
qrb_model modelTable[qrb_model_tableSize]{};
int32_t modelCount = 0;

namespace {

// A library line's name must fit the 512-character buffer it was designed for.
constexpr size_t libraryNameCapacity = 512;

// count elements of T from the heap, zeroed; false when the heap refuses (a count of 0 gives
// no array and succeeds).
template <typename T>
bool allocate(qrb_text_heap<T>& array, size_t count, size_t& bytesAsked)
{
    // The handle is emptied before the count is looked at, so a count of 0 returns true with a
    // null array rather than an old one.
    array.reset();
    if (count == 0)
        return true;
    // The size is recorded before the request so that the caller's out-of-memory message names the
    // request that failed.
    bytesAsked = count * sizeof(T);
    // calloc zeroes the array, so any entry the reading pass never writes stays 0, such as the
    // texture coordinates of a corner without one.
    array.reset(static_cast<T*>(std::calloc(count, sizeof(T))));
    return array != nullptr;
}

// One kind per line; the counting and reading passes must classify the same way apart from the
// library row, or the counts stop matching the arrays.
enum class LineKind { other, comment, library, texCoord, normal, vertex, face, materialUse };

// The first test that matches decides. The reading pass has no library row: such a line is
// tested against the rows after it.
LineKind classify(const char* line, bool withLibraryRow)
{
    // A "#" anywhere makes the whole line a comment, so "v 1 2 3 # top" is neither counted nor
    // read.
    if (qrb_text_contains(line, "#"))
        return LineKind::comment;
    // Every pass before the library test must agree, since a library line that the reading pass
    // sees as data has no slot counted for it.
    if (withLibraryRow && qrb_text_contains(line, "mtllib"))
        return LineKind::library;
    // Tests are substring tests in this order, so a line mentioning "vt" anywhere, even inside a
    // material name, counts as a texture coordinate before any later test is tried.
    if (qrb_text_contains(line, "vt"))
        return LineKind::texCoord;
    if (qrb_text_contains(line, "vn"))
        return LineKind::normal;
    if (qrb_text_contains(line, "v "))
        return LineKind::vertex;
    // Any line containing "off" is never a face, whatever else it holds.
    if (qrb_text_contains(line, "f ") && !qrb_text_contains(line, "off"))
        return LineKind::face;
    // A material line naming "(null)" is ignored in both passes and gets no material slot.
    if (qrb_text_contains(line, "usemtl") && !qrb_text_contains(line, "(null)"))
        return LineKind::materialUse;
    return LineKind::other;
}

// The model's folder: the text before its last "/" or "\", looked for from the end down to the
// second character. hasFolder is false when the path has no separator at all.
std::string folderPart(const char* path, bool& hasFolder)
{
    // Trace: "models/tree.obj" stops at index 6 and gives "models" with hasFolder true; "tree.obj"
    // gives "" and false; "/tree.obj" never tests index 0 in the loop, so it is caught below with
    // folder "".
    const size_t length = std::strlen(path);
    for (size_t i = length; i-- > 1;) {
        if (path[i] == '/' || path[i] == '\\') {
            hasFolder = true;
            return std::string(path, i);
        }
    }
    // A lone leading separator still counts as a folder, so the library path becomes "/" followed
    // by its name.
    hasFolder = length > 0 && (path[0] == '/' || path[0] == '\\');
    return std::string();
}

// OpenGL wants four components, so alpha is fixed at 1; both faces get the same colours.
void sendMaterial(const float ambient[3], const float diffuse[3], const float specular[3], float shininess)
{
    const GLfloat a[4] = {ambient[0], ambient[1], ambient[2], 1.0f};
    const GLfloat d[4] = {diffuse[0], diffuse[1], diffuse[2], 1.0f};
    const GLfloat s[4] = {specular[0], specular[1], specular[2], 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, a);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &shininess);
}

// Guards against negative indices and slots past the last load, so drawing an unused index touches
// no array.
bool isLoaded(int32_t model) { return model >= 0 && model < modelCount && model < qrb_model_tableSize; }

} // namespace

qrb_load_outcome qrb_model_parseOBJ(const char* path, std::string_view text, qrb_model* model,
                                    qrb_model_materialReader readMaterial)
{
    *model = qrb_model{};
    // A null reader falls back to the file-based reader, matching the default argument.
    if (!readMaterial)
        readMaterial = qrb_material_read;
    const size_t size = text.size();
    size_t bytesAsked = 0;
    // bytesAsked is captured by reference, so the message reports whichever allocation failed
    // last.
    const auto outOfMemory = [&] {
        return qrb_load_failure(qrb_text_format("[!] Couldn't allocate data when reading %s (%zu bytes)\n", path, bytesAsked));
    };

    bool hasFolder = false;
    const std::string folder = folderPart(path, hasFolder);

    // One line buffer of the file's size, and a word buffer that no word of a line outgrows.
    qrb_text_heap<char> line;
    qrb_text_heap<char> word;
    // Both buffers are as large as the whole text, so no single line or word read from it can
    // outgrow them.
    if (!allocate(line, size, bytesAsked) || !allocate(word, size, bytesAsked))
        return outOfMemory();
    // One reader serves both passes; the reading pass rewinds it rather than building another.
    qrb_text_lineReader reader(text, line.get(), size);

    // Counting pass.
    std::string mtllibPath;
    bool hasLibrary = false;
    // The counting pass only counts and finds the library; no data is converted here.
    for (qrb_text_lineStatus status; (status = reader.next()) != qrb_text_lineStatus::end;) {
        if (status == qrb_text_lineStatus::empty)
            return qrb_load_failure(qrb_text_format("[!] Error reading %s\n", path));
        const char* l = line.get();
        const int lineNumber = reader.lineNumber();
        switch (classify(l, true)) {
        case LineKind::library:
            // A line that only mentions "mtllib" further on names no library and sets nothing.
            if (std::sscanf(l, "mtllib %s", word.get()) == 1) {
                if (std::strlen(word.get()) >= libraryNameCapacity)
                    return qrb_load_failure(qrb_text_format("[!] mtllib name too long in %s (line %d)\n", path, lineNumber));
                // A model without a folder finds its library beside it, in the working folder.
                mtllibPath = hasFolder ? folder + "/" + word.get() : std::string(word.get());
                // A later library line replaces the earlier path, so only the last library is used
                // for every material.
                hasLibrary = true;
            }
            break;
        // These counts size the arrays exactly; the reading pass checks each read counter against
        // them before writing.
        case LineKind::texCoord: ++model->texCoordCount; break;
        case LineKind::normal: ++model->normalCount; break;
        case LineKind::vertex: ++model->vertexCount; break;
        case LineKind::face: ++model->faceCount; break;
        case LineKind::materialUse: ++model->materialCount; break;
        case LineKind::comment:
        case LineKind::other: break;
        }
    }

    qrb_text_heap<char> libraryPath;
    if (hasLibrary) {
        // One more byte for the terminator, which memcpy copies with the text.
        if (!allocate(libraryPath, mtllibPath.size() + 1, bytesAsked))
            return outOfMemory();
        std::memcpy(libraryPath.get(), mtllibPath.c_str(), mtllibPath.size() + 1);
    }

    const size_t faces = model->faceCount;
    qrb_text_heap<float> vertices, normals, texCoords;
    qrb_text_heap<int32_t> vertexIndices, normalIndices, texCoordIndices;
    qrb_text_heap<qrb_material> materials;
    // Sizes are multiplied in size_t, so 3 times a large 32-bit count does not wrap before the
    // request.
    if (!allocate(vertices, 3 * size_t{model->vertexCount}, bytesAsked) ||
        !allocate(normals, 3 * size_t{model->normalCount}, bytesAsked) ||
        !allocate(texCoords, 2 * size_t{model->texCoordCount}, bytesAsked) ||
        !allocate(vertexIndices, 3 * faces, bytesAsked) || !allocate(normalIndices, 3 * faces, bytesAsked) ||
        !allocate(texCoordIndices, 3 * faces, bytesAsked) ||
        !allocate(materials, model->materialCount, bytesAsked))
        return outOfMemory();

    // Reading pass. Each kind goes to the next free entry of its array; a line counted as a
    // library line but read here as data would overflow its array and is refused.
    const auto countedAsLibrary = [&] {
        return qrb_load_failure(qrb_text_format("[!] Data line with \"mtllib\" in %s (line %d)\n", path, reader.lineNumber()));
    };
    const auto faceOutOfRange = [&](int number) {
        return qrb_load_failure(qrb_text_format("[!] Face number out of range in %s (line %d)\n", path, number));
    };
    // Separate counters per kind; each must stay below its counted total before a write.
    uint32_t texCoordsRead = 0, normalsRead = 0, verticesRead = 0, facesRead = 0, materialsRead = 0;
    // Face numbers are checked once the pass is over, so that a later line's own message (or a
    // material's) still comes first, as it would without the check.
    int badFaceLine = 0;
    // Texture-coordinate numbers are tracked apart, because they only count if the model ends up
    // in faceFormat 0.
    int badTexCoordLine = 0;
    // The reading pass sees the same lines in the same order as the counting pass.
    reader.rewind();
    for (qrb_text_lineStatus status; (status = reader.next()) != qrb_text_lineStatus::end;) {
        if (status == qrb_text_lineStatus::empty)
            return qrb_load_failure(qrb_text_format("[!] Error reading %s\n", path));
        const char* l = line.get();
        const int lineNumber = reader.lineNumber();
        switch (classify(l, false)) {
        case LineKind::texCoord: {
            float u = 0, v = 0;
            // The line is converted before the overflow check, so a malformed extra line reports
            // its own format error first.
            if (std::sscanf(l, "vt %f %f", &u, &v) < 2)
                return qrb_load_failure(qrb_text_format("line error: %s\n[!] unable to read texcoord in %s\n", l, path));
            if (texCoordsRead == model->texCoordCount)
                return countedAsLibrary();
            texCoords[2 * texCoordsRead] = u;
            texCoords[2 * texCoordsRead + 1] = v;
            ++texCoordsRead;
            break;
        }
        case LineKind::normal: {
            float x = 0, y = 0, z = 0;
            if (std::sscanf(l, "vn %f %f %f", &x, &y, &z) < 3)
                return qrb_load_failure(qrb_text_format("[!] unable to read normal in %s\n", path));
            if (normalsRead == model->normalCount)
                return countedAsLibrary();
            float* n = &normals[3 * normalsRead++];
            n[0] = x, n[1] = y, n[2] = z;
            break;
        }
        case LineKind::vertex: {
            float x = 0, y = 0, z = 0;
            if (std::sscanf(l, "v %f %f %f", &x, &y, &z) < 3)
                return qrb_load_failure(qrb_text_format("%s\n[!] unable to read vertex in %s (line %d)\n", l, path, lineNumber));
            // Trace: with one vertex counted, a second line "v 0 0 0 mtllib" was a library line
            // when counting, so verticesRead reaches 1 here and the line is refused.
            if (verticesRead == model->vertexCount)
                return countedAsLibrary();
            float* p = &vertices[3 * verticesRead++];
            p[0] = x, p[1] = y, p[2] = z;
            break;
        }
        case LineKind::face: {
            int n[9] = {};
            int corners[3][3] = {}; // position, texture coordinate, normal number per corner
            // All nine numbers must convert; a line with a missing component falls to the v//vn
            // format, which then fails at the single slash and refuses the line.
            if (std::sscanf(l, "f %d/%d/%d %d/%d/%d %d/%d/%d", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6],
                            &n[7], &n[8]) == 9) {
                model->faceFormat = 0;
                for (int c = 0; c < 3; ++c)
                    corners[c][0] = n[3 * c], corners[c][1] = n[3 * c + 1], corners[c][2] = n[3 * c + 2];
            } else {
                // faceFormat is rewritten by each face line, so the last face line decides the
                // format for the whole model.
                model->faceFormat = 1;
                if (std::sscanf(l, "f %d//%d %d//%d %d//%d", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) < 6)
                    return qrb_load_failure(qrb_text_format("[!] unable to get faces in %s\n", path));
                // No texture coordinate: 0 stands for none.
                for (int c = 0; c < 3; ++c)
                    corners[c][0] = n[2 * c], corners[c][1] = 0, corners[c][2] = n[2 * c + 1];
            }
            // The stored numbers are not read until every face has passed the range checks below.
            if (facesRead == model->faceCount)
                return countedAsLibrary();
            // OBJ numbers count from 1; anything outside 1..count is refused, never read.
            for (const auto& corner : corners) {
                // Only the first bad line is kept, so the earliest offending line is reported.
                if (badFaceLine == 0 &&
                    (corner[0] < 1 || static_cast<uint32_t>(corner[0]) > model->vertexCount ||
                     corner[2] < 1 || static_cast<uint32_t>(corner[2]) > model->normalCount))
                    badFaceLine = lineNumber;
                // Texture coordinates matter only if the last face line has them too.
                if (model->faceFormat == 0 && badTexCoordLine == 0 &&
                    (corner[1] < 1 || static_cast<uint32_t>(corner[1]) > model->texCoordCount))
                    badTexCoordLine = lineNumber;
            }
            // Out-of-range numbers are still stored here; the range check after the pass refuses
            // the model before any of them is used.
            for (int c = 0; c < 3; ++c) {
                vertexIndices[3 * facesRead + c] = corners[c][0];
                texCoordIndices[3 * facesRead + c] = corners[c][1];
                normalIndices[3 * facesRead + c] = corners[c][2];
            }
            ++facesRead;
            break;
        }
        case LineKind::materialUse: {
            if (std::sscanf(l, "usemtl %s", word.get()) < 1)
                return qrb_load_failure(qrb_text_format("[!] Unable to get materialname from line: \n%s\n", l));
            // A material slot is only taken after the name converts, so a bad name line is
            // reported instead of an overflow.
            if (materialsRead == model->materialCount)
                return countedAsLibrary();
            if (!hasLibrary)
                return qrb_load_failure(qrb_text_format("[!] usemtl without an mtllib line in %s (line %d)\n", path, lineNumber));
            // firstFace is the number of faces read so far, so this material covers faces from
            // here up to the next material's firstFace.
            qrb_load_outcome material = readMaterial(&materials[materialsRead], libraryPath.get(), word.get(),
                                                     static_cast<int32_t>(facesRead));
            if (material.exits)
                return material;
            ++materialsRead;
            break;
        }
        case LineKind::comment:
        case LineKind::library:
        case LineKind::other: break;
        }
    }
    if (model->faceFormat == 0 && badTexCoordLine != 0 && (badFaceLine == 0 || badTexCoordLine < badFaceLine))
        badFaceLine = badTexCoordLine;
    if (badFaceLine != 0)
        return faceOutOfRange(badFaceLine);

    qrb_text_heap<float> faceVertices, faceNormals, faceTexCoords;
    // Per face, 3 corners of 3 floats for positions and normals, and 3 corners of 2 floats for
    // texture coordinates.
    if (!allocate(faceVertices, 9 * faces, bytesAsked) || !allocate(faceNormals, 9 * faces, bytesAsked) ||
        !allocate(faceTexCoords, 6 * faces, bytesAsked))
        return outOfMemory();
    for (size_t f = 0; f < faces; ++f) {
        for (size_t c = 0; c < 3; ++c) {
            // Numbers are 1-based and already checked to lie in 1..count, so number 1 reads offset
            // 0 and the highest reads the last entry.
            const size_t position = static_cast<size_t>(vertexIndices[3 * f + c] - 1);
            const size_t normal = static_cast<size_t>(normalIndices[3 * f + c] - 1);
            for (size_t j = 0; j < 3; ++j) {
                faceVertices[9 * f + 3 * c + j] = vertices[3 * position + j];
                faceNormals[9 * f + 3 * c + j] = normals[3 * normal + j];
            }
            // A v//vn face stored 0 for its texture number; under faceFormat 0 such corners keep
            // the zeroed coordinates from calloc.
            if (model->faceFormat == 0 && texCoordIndices[3 * f + c] > 0) {
                const size_t texCoord = static_cast<size_t>(texCoordIndices[3 * f + c] - 1);
                faceTexCoords[6 * f + 2 * c] = texCoords[2 * texCoord];
                faceTexCoords[6 * f + 2 * c + 1] = texCoords[2 * texCoord + 1];
            }
        }
    }

    // Ownership passes to the record only here; every earlier return leaves the arrays with their
    // handles. The raw and index arrays are never given to the record and stay null in it.
    model->faceVertices = faceVertices.release();
    model->faceNormals = faceNormals.release();
    model->faceTexCoords = faceTexCoords.release();
    model->materials = materials.release();
    model->mtllibPath = libraryPath.release();
    // Success leaves exits false, so the caller only prints the message.
    qrb_load_outcome outcome;
    outcome.output = qrb_text_format("done loading %s\n", path);
    return outcome;
}

qrb_load_outcome qrb_model_readOBJ(const char* path, qrb_model* model, qrb_model_materialReader readMaterial)
{
    *model = qrb_model{};
    qrb_text_heap<char> bytes;
    size_t size = 0;
    size_t bytesAsked = 0;
    switch (qrb_text_readFile(path, bytes, size, bytesAsked)) {
    case qrb_text_readResult::ok:
        break;
    case qrb_text_readResult::notOpened:
        return qrb_load_failure(qrb_text_format("[!] Couldn't open %s\n", path));
    case qrb_text_readResult::outOfMemory:
        return qrb_load_failure(qrb_text_format("[!] Couldn't allocate data when reading %s (%zu bytes)\n", path, bytesAsked));
    case qrb_text_readResult::readError:
        return qrb_load_failure(qrb_text_format("[!] Error reading %s\n", path));
    }
    return qrb_model_parseOBJ(path, std::string_view(bytes.get(), size), model, readMaterial);
}

void qrb_model_free(qrb_model* model)
{
    // The list covers every pointer field of the record; null pointers are fine, since free does
    // nothing with them.
    for (void* array : {static_cast<void*>(model->vertices), static_cast<void*>(model->normals),
                        static_cast<void*>(model->texCoords), static_cast<void*>(model->faceVertices),
                        static_cast<void*>(model->faceNormals), static_cast<void*>(model->faceTexCoords),
                        static_cast<void*>(model->vertexIndices), static_cast<void*>(model->normalIndices),
                        static_cast<void*>(model->texCoordIndices), static_cast<void*>(model->materials),
                        static_cast<void*>(model->mtllibPath)})
        std::free(array);
    *model = qrb_model{};
}

int32_t qrb_model_loadOBJ(const char* path)
{
    // A full table ends the process before any slot is touched.
    if (modelCount >= qrb_model_tableSize) {
        std::fputs("[!] Maximum amount of models reached.\n", stdout);
        std::fflush(stdout);
        std::exit(-1);
    }
    // The slot is taken before reading; a failed read ends the process, so a half-filled slot is
    // never drawn.
    const int32_t index = modelCount++;
    const qrb_load_outcome outcome = qrb_model_readOBJ(path, &modelTable[index]);
    // Both the success line and failure messages are printed here.
    std::fputs(outcome.output.c_str(), stdout);
    if (outcome.exits) {
        std::fflush(stdout);
        std::exit(outcome.exitCode);
    }
    return index;
}

void qrb_model_draw(int32_t model)
{
    if (!isLoaded(model))
        return;
    const qrb_model& m = modelTable[model];
    glPushMatrix();
    // A model without any material line has materialCount 0 and draws nothing here.
    for (uint32_t k = 0; k < m.materialCount; ++k) {
        const qrb_material& material = m.materials[k];
        sendMaterial(material.Ka, material.Kd, material.Ks, material.Ns);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        if (m.faceFormat == 0) {
            // The texture-coordinate array is client unit 0's: the client unit is never changed.
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glActiveTexture(GL_TEXTURE0);
            glEnable(GL_TEXTURE_2D);
            // Each material range binds its own diffuse map; 0 when the material had no map line.
            glBindTexture(GL_TEXTURE_2D, material.diffuseTexture);
            glTexCoordPointer(2, GL_FLOAT, 0, m.faceTexCoords);
        }
        glVertexPointer(3, GL_FLOAT, 0, m.faceVertices);
        glNormalPointer(GL_FLOAT, 0, m.faceNormals);
        const int64_t first = material.firstFace;
        // The range ends where the next material starts, or at the last face. Trace: materials at
        // faces 0 and 40 of 100 draw vertices 0 to 119, then 120 to 299. Faces before the first
        // material line are never drawn.
        const int64_t end = k + 1 < m.materialCount ? m.materials[k + 1].firstFace : m.faceCount;
        // The products are taken in 64 bits before narrowing to GL's types.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(3 * first), static_cast<GLsizei>(3 * (end - first)));
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        if (m.faceFormat == 0) {
            // WARNING: leaves texture unit 1 active; a later bind without choosing a unit lands there.
            glActiveTexture(GL_TEXTURE0);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisable(GL_TEXTURE_2D);
            glActiveTexture(GL_TEXTURE1);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisable(GL_TEXTURE_2D);
        }
    }
    // Paired with the push above; the matrix itself is not changed in between.
    glPopMatrix();
}

uint32_t qrb_model_animatedTriangles(uint32_t faceCount, float progress)
{
    // Below 0 (and NaN) there is no build-up; from 2^32 on every float is whole.
    if (!(progress >= 0.0f) || progress >= 4294967296.0f)
        return 0;
    // progress is below 2^32 here, so its whole part fits in uint32_t.
    const uint32_t whole = static_cast<uint32_t>(progress);
    const float fraction = progress - static_cast<float>(whole);
    // fraction is below 1, so the result stays below faceCount; double keeps large face counts
    // from rounding in float.
    return static_cast<uint32_t>(static_cast<double>(fraction) * faceCount);
}

void qrb_model_drawAnimated(int32_t model, float progress)
{
    // The same negative test as in the counting function, checked here so that no GL state is
    // touched.
    if (!isLoaded(model) || !(progress >= 0.0f))
        return;
    const qrb_model& m = modelTable[model];
    const uint32_t triangles = qrb_model_animatedTriangles(m.faceCount, progress);
    glPushMatrix();
    // Only the first material's colours are used for every triangle, whatever range it belongs to.
    if (m.materialCount > 0) {
        const qrb_material& material = m.materials[0];
        sendMaterial(material.Ka, material.Kd, material.Ks, material.Ns);
    } else {
        // OpenGL's initial material.
        const float ambient[3] = {0.2f, 0.2f, 0.2f};
        const float diffuse[3] = {0.8f, 0.8f, 0.8f};
        const float specular[3] = {0.0f, 0.0f, 0.0f};
        sendMaterial(ambient, diffuse, specular, 0.0f);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m.faceVertices);
    glNormalPointer(GL_FLOAT, 0, m.faceNormals);
    // 3 vertices per triangle, multiplied in 64 bits before the cast to GLsizei.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(3 * int64_t{triangles}));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glPopMatrix();
}

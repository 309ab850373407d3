/*
 * Collects triangles as transformed corners tagged with a material index, then writes them as OBJ
 * text with a matching MTL library. Mesh keeps a current material and a current transform, and
 * triangle, quad and box apply both to each corner as it is added, so both must be set before the
 * geometry they affect. objText shares equal printed positions, normals and texture coordinates
 * and emits a usemtl line whenever the material changes, while mtlText checks names against the
 * readers' substring rules. writeModel ties these together, and any broken rule ends the process
 * through fail.
 */
#include "mesh.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace gen {

namespace {

// Prints the message and exits with status 1; every validation failure in this file goes through
// here.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "generator: %s\n", message.c_str());
    std::exit(1);
}

// Fixed precision, and no negative zero, so equal values print equally.
std::string number(float value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    std::string s = text;
    // A negative value that rounds to zero prints as "-0.0000"; dropping the sign makes it equal
    // the "0.0000" of a tiny positive value, e.g. -0.00001 with 4 decimals.
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-')
        s.erase(0, 1);
    return s;
}

// Accepts only non-empty names of lowercase letters, digits and underscores.
bool validName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return name.find("vt") == std::string::npos && name.find("vn") == std::string::npos;
}

} // namespace

// Fields not given here (opticalDensity, dissolve, illum) keep their Material defaults.
Material makeMaterial(const std::string& name, Vec3 ambient, Vec3 diffuse, Vec3 specular, float shininess,
                      const std::string& map)
{
    Material m;
    m.name = name;
    m.ambient = ambient;
    m.diffuse = diffuse;
    m.specular = specular;
    m.shininess = shininess;
    m.diffuseMap = map;
    return m;
}

// Each name is stored once: a repeated name reuses its index, so switching back to an earlier
// material adds nothing to materialNames.
void Mesh::useMaterial(const std::string& name)
{
    if (!validName(name))
        fail("material name '" + name + "' is not of [a-z0-9_] or contains vt/vn");
    for (size_t i = 0; i < materialNames.size(); ++i)
        if (materialNames[i] == name) {
            currentMaterial = static_cast<int>(i);
            return;
        }
    materialNames.push_back(name);
    currentMaterial = static_cast<int>(materialNames.size() - 1);
}

void Mesh::triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ta, Vec2 tb, Vec2 tc)
{
    // A mirroring transform reverses the winding: swap two corners to keep the front outside.
    if (transform.determinant() < 0) {
        std::swap(b, c);
        std::swap(tb, tc);
    }
    const Vec3 pa = transform.point(a), pb = transform.point(b), pc = transform.point(c);
    // The face normal comes from the transformed corners after any swap, so it points to the side
    // where they run counter-clockwise; a zero-area triangle gets +z from normalize.
    const Vec3 n = normalize(cross(pb - pa, pc - pa));
    corners.push_back({pa, n, ta, currentMaterial});
    corners.push_back({pb, n, tb, currentMaterial});
    corners.push_back({pc, n, tc, currentMaterial});
}

// The given normals are transformed, not recomputed, and move with their corners through the
// mirroring swap.
void Mesh::triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc, Vec2 ta, Vec2 tb, Vec2 tc)
{
    if (transform.determinant() < 0) {
        std::swap(b, c);
        std::swap(nb, nc);
        std::swap(tb, tc);
    }
    corners.push_back({transform.point(a), transform.normal(na), ta, currentMaterial});
    corners.push_back({transform.point(b), transform.normal(nb), tb, currentMaterial});
    corners.push_back({transform.point(c), transform.normal(nc), tc, currentMaterial});
}

// Split along the a-c diagonal; both halves keep the a-b-c-d winding, so they share one front.
void Mesh::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td)
{
    triangle(a, b, c, ta, tb, tc);
    triangle(a, c, d, ta, tc, td);
}

void Mesh::box(Vec3 lo, Vec3 hi)
{
    // Corners 0-3 run counter-clockwise around the low-z face seen from +z, and 4-7 repeat them at
    // high z; each face below lists its corners counter-clockwise seen from outside.
    const Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                       {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // The bottom goes 0-3-2-1, the reverse of the ring, because it is seen from -z.
    quad(p[0], p[3], p[2], p[1]); // bottom (-z)
    quad(p[4], p[5], p[6], p[7]); // top (+z)
    quad(p[0], p[1], p[5], p[4]); // -y
    quad(p[2], p[3], p[7], p[6]); // +y
    quad(p[1], p[2], p[6], p[5]); // +x
    quad(p[3], p[0], p[4], p[7]); // -x
}

std::string Mesh::objText(const std::string& libraryName, bool textured, const std::string& header) const
{
    // Shared positions, normals and texture coordinates, numbered from 1 in first-use order.
    std::map<std::string, int> positionIds, normalIds, uvIds;
    std::ostringstream positions, normals, uvs, faces;
    // Keys are the printed text, so values equal after rounding to four decimals share one index;
    // a new key gets the next index and its line is written once.
    const auto id = [](std::map<std::string, int>& ids, std::ostringstream& out, const char* key,
                       const std::string& values) {
        auto found = ids.find(values);
        if (found != ids.end())
            return found->second;
        // OBJ indices start at 1: the first key gets 1, the second 2.
        const int next = static_cast<int>(ids.size()) + 1;
        ids.emplace(values, next);
        out << key << ' ' << values << '\n';
        return next;
    };

    // -2 matches no corner, since currentMaterial starts at -1, so the first triangle always
    // writes a usemtl line.
    int material = -2;
    // Steps one triangle at a time; writing the bound as i + 2 < size keeps it free of unsigned
    // underflow on an empty mesh.
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        if (corners[i].material != material) {
            material = corners[i].material;
            // A material of -1 means triangles were added before useMaterial was called.
            if (material < 0)
                fail("triangles before the first material");
            faces << "usemtl " << materialNames[static_cast<size_t>(material)] << '\n';
        }
        faces << 'f';
        for (size_t k = i; k < i + 3; ++k) {
            const Corner& c = corners[k];
            const int p = id(positionIds, positions, "v",
                             number(c.position.x, 4) + ' ' + number(c.position.y, 4) + ' ' + number(c.position.z, 4));
            const int n = id(normalIds, normals, "vn",
                             number(c.normal.x, 4) + ' ' + number(c.normal.y, 4) + ' ' + number(c.normal.z, 4));
            if (textured) {
                const int t = id(uvIds, uvs, "vt", number(c.uv.u, 4) + ' ' + number(c.uv.v, 4));
                faces << ' ' << p << '/' << t << '/' << n;
            } else {
                faces << ' ' << p << "//" << n;
            }
        }
        faces << '\n';
    }

    std::ostringstream obj;
    if (!header.empty())
        obj << "# " << header << '\n';
    // The vertex lists come before the faces that index them; the header stays in a comment line
    // above mtllib, outside the data.
    obj << "mtllib " << libraryName << '\n'
        << positions.str() << uvs.str() << normals.str() << faces.str();
    return obj.str();
}

// Stops at the first material with a map; an empty list gives false.
bool anyTextured(const std::vector<Material>& materials)
{
    for (const Material& m : materials)
        if (!m.diffuseMap.empty())
            return true;
    return false;
}

std::string mtlText(const std::vector<Material>& materials)
{
    std::ostringstream mtl;
    for (const Material& m : materials) {
        if (!validName(m.name))
            fail("material name '" + m.name + "' is not of [a-z0-9_] or contains vt/vn");
        if (!m.diffuseMap.empty() && m.diffuseMap.find(".png") == std::string::npos)
            fail("map " + m.diffuseMap + " is not a .png");
        // Every material writes all seven value keys in the same order, so no block relies on what
        // the reader kept from the previous one.
        mtl << "newmtl " << m.name << '\n'
            << "Ka " << number(m.ambient.x, 4) << ' ' << number(m.ambient.y, 4) << ' ' << number(m.ambient.z, 4) << '\n'
            << "Kd " << number(m.diffuse.x, 4) << ' ' << number(m.diffuse.y, 4) << ' ' << number(m.diffuse.z, 4) << '\n'
            << "Ks " << number(m.specular.x, 4) << ' ' << number(m.specular.y, 4) << ' ' << number(m.specular.z, 4) << '\n'
            << "Ns " << number(m.shininess, 2) << '\n'
            << "Ni " << number(m.opticalDensity, 2) << '\n'
            << "d " << number(m.dissolve, 2) << '\n'
            << "illum " << m.illum << '\n';
        if (!m.diffuseMap.empty())
            mtl << "map_Kd " << m.diffuseMap << '\n';
        mtl << '\n';
    }
    const std::string text = mtl.str();

    // The reader starts a material's block at the first line containing its name and lets a
    // later "newmtl" line containing the name extend it: each name must stand only on its own line.
    for (const Material& m : materials) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find(m.name) == std::string::npos)
                continue;
            if (line != "newmtl " + m.name)
                fail("material name '" + m.name + "' also occurs in the line '" + line + "'");
        }
    }
    return text;
}

void writeFile(const std::string& root, const std::string& relativePath, const std::string& bytes)
{
    const std::filesystem::path target = std::filesystem::path(root) / relativePath;
    std::error_code error;
    // If the folders can't be created, opening the file fails and the stream check below ends the
    // generator.
    std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream out(target, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream is tested after both the open and the write, so a failure in either is reported.
    if (!out)
        fail("cannot write " + target.string());
}

void writeModel(const std::string& root, const std::string& folder, const std::string& name, const Mesh& mesh,
                const std::vector<Material>& materials, const std::string& header)
{
    // The reading pass tests a library line for "vt" and "vn" before anything else.
    if (name.find("vt") != std::string::npos || name.find("vn") != std::string::npos)
        fail("model name '" + name + "' contains vt or vn");
    // The OBJ names its library by bare file name, so both files are written to the same folder.
    writeFile(root, folder + "/" + name + ".mtl", mtlText(materials));
    // Texture coordinates are written for the whole model as soon as any material has a map.
    writeFile(root, folder + "/" + name + ".obj", mesh.objText(name + ".mtl", anyTextured(materials), header));
}

} // namespace gen

#pragma once
// Writes `.3dv` model files from plain descriptions, for the sample content, test fixtures and the
// fuzz seeds.
// Coordinates are given in file order: x, depth, height (the reader turns them into
// (x, height, depth)). Nothing here checks the description: a fixture may describe a damaged file.

#include <cstdint>
#include <string>
#include <vector>

struct FilePoint {
    float x, depth, height;
};

struct FileTriangle {
    uint32_t corners[3];
    FilePoint normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    float uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    uint8_t extra[4] = {0, 0, 0, 0};
};

struct FileMesh {
    std::vector<FilePoint> points;
    std::vector<FileTriangle> triangles;
    uint32_t tag = 'I';
};

struct FilePointSet {
    std::vector<FilePoint> points;
    float color[4] = {1, 1, 1, 1};
    uint32_t valueA = 0;
    uint32_t valueB = 0;
    uint32_t tag = 'L';
};

// A group holds meshes (finest first) or point sets; the element count written is the number of
// them. Before version 3 the origin is not written.
struct FileGroup {
    FilePoint origin = {0, 0, 0};
    std::vector<FileMesh> meshes;
    std::vector<FilePointSet> pointSets;
};

std::string WriteModelFile(uint16_t version, const std::vector<FileGroup>& groups);

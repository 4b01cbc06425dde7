// Cost of the shape relations and transforms on the collision and physics hot paths.
#include "math/Circle2D.h"
#include "math/LineSegment2D.h"
#include "math/Matrix3x3.h"
#include "math/Matrix4x4.h"
#include "math/Ray2D.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A fan of segments around the origin: crossing, parallel, collinear and apart pairs.
std::vector<Math::LineSegment2D> MakeSegments(int count) {
    std::vector<Math::LineSegment2D> segments;
    for (int i = 0; i < count; ++i) {
        const float angle = static_cast<float>(i) * 0.37f;
        const float offset = static_cast<float>(i % 7) - 3.0f;
        segments.emplace_back(Math::Point2D(offset, -offset),
                              Math::Point2D(offset + 10.0f * (angle - 3.0f), 5.0f - offset * angle));
    }
    return segments;
}

// Each segment is tested against all 64, itself included and each pair in both orders, so one
// iteration makes 64 * 64 = 4096 calls and the item rate reads as pairs per second. The segments
// are built before the loop and stay out of the time.
void SegmentAgainstSegment(benchmark::State& state) {
    const std::vector<Math::LineSegment2D> segments = MakeSegments(64);
    Math::Point2D point;
    Math::LineSegment2D overlap;
    for (auto _ : state) {
        int hits = 0;
        for (const auto& a : segments) {
            for (const auto& b : segments) {
                // The comparison adds 1 only for RelationIntersect; a pair with another relation
                // still costs its call but adds nothing. The sum exists so that the calls have a
                // result that is used.
                hits += a.ClassifyToLineSegment(b, point, overlap) == Math::RelationIntersect;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(SegmentAgainstSegment);

void SegmentAgainstCircle(benchmark::State& state) {
    const std::vector<Math::LineSegment2D> segments = MakeSegments(256);
    const Math::Circle2D circle(Math::Point2D(1.0f, 2.0f), 4.0f);
    Math::Point2D p1, p2;
    for (auto _ : state) {
        int hits = 0;
        // Unlike the segment and ray cases, this counts every relation other than RelationNone,
        // not just an intersection.
        for (const auto& s : segments) hits += s.ClassifyToCircle(circle, p1, p2) != Math::RelationNone;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(SegmentAgainstCircle);

void SegmentAgainstRay(benchmark::State& state) {
    const std::vector<Math::LineSegment2D> segments = MakeSegments(256);
    // The ray runs along y = 0.5 in +x from x = -20. Segment 3, for example, goes from (0, 0) to
    // about (-18.9, 5) and meets that line near x = -1.9, ahead of the ray's start.
    const Math::Ray2D ray(Math::Point2D(-20.0f, 0.5f), Math::Vector2D(1.0f, 0.0f));
    Math::Point2D point;
    Math::LineSegment2D overlap;
    for (auto _ : state) {
        int hits = 0;
        for (const auto& s : segments) hits += s.ClassifyToRay(ray, point, overlap) == Math::RelationIntersect;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(SegmentAgainstRay);

// Each point goes through the pose and back through its inverse, so one item stands for two
// transforms plus a 256th of the cost of building and inverting the pose.
void PoseTransformOfShapePoints(benchmark::State& state) {
    std::vector<Math::Point2D> points(256);
    for (int i = 0; i < 256; ++i) points[i] = Math::Point2D(static_cast<float>(i), static_cast<float>(i % 13));
    float angle = 0.0f;
    for (auto _ : state) {
        const Math::Matrix3x3 pose = Math::Matrix3x3::Translation(5.0f, -3.0f) * Math::Matrix3x3::Rotation(angle);
        Math::Matrix3x3 inverse;
        Math::Matrix3x3::Invert(pose, inverse);
        float sum = 0.0f;
        for (const auto& p : points) {
            const Math::Point2D world = Math::Matrix3x3::TransformPoint(pose, p);
            sum += Math::Matrix3x3::TransformPoint(inverse, world).x;
        }
        benchmark::DoNotOptimize(sum);
        // A new angle each iteration keeps the pose from being a constant that could be computed
        // once outside the loop.
        angle += 1.0f;
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(PoseTransformOfShapePoints);

void Matrix4x4Inverse(benchmark::State& state) {
    // The matrix is built once, outside the loop, so the time covers the inverse alone. With no
    // item count set, the time per iteration is the time per inverse.
    Math::Matrix4x4 m = Math::Matrix4x4::Translation(4.0f, -2.0f, 7.0f) * Math::Matrix4x4::RotationZ(33.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.GetInverse());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Matrix4x4Inverse);

} // namespace

#include <gtest/gtest.h>

#include <string>

#include "platform/polygon_styles.h"
#include "platform/renderer.h"

namespace {

const PolygonPoint kTriangle[] = {{100, 100}, {140, 100}, {120, 130}};

const uint16_t kBlue = Rgb565(0, 0, 255);
const uint16_t kWhite = Rgb565(255, 255, 255);
const uint16_t kGreen = Rgb565(0, 255, 0);
const uint16_t kRed = Rgb565(255, 0, 0);
const uint16_t kLight = Rgb565(184, 212, 240);

class PolygonLayerTest : public ::testing::Test {
protected:
    // A blue backdrop (an opaque text layer of spaces) under (90, 90) -
    // (310, 240), to tell transparent pixels from black ones.
    void AddBackdrop() {
        std::string rows;
        for (int i = 0; i < 10; ++i) rows += std::string(20, ' ') + (i < 9 ? "\r\n" : "");
        SpriteElement* e = r.CreateElement();
        r.SetElementText(e, 3, rows.data(), static_cast<int>(rows.size()));
        r.SetElementTextPosition(e, 90, 90);
        r.SetElementDepth(e, 100);
    }

    SpriteElement* Polygon(int style, const PolygonPoint* points, int count) {
        SpriteElement* e = r.CreateElement();
        r.SetElementPolygon(e, style, points, count);
        r.SetElementDepth(e, 0);
        return e;
    }

    Renderer r{nullptr};
};

TEST_F(PolygonLayerTest, SurfaceCoversThePointsAndThePen) {
    SpriteElement* e = Polygon(0, kTriangle, 3);
    r.Compose();
    const PolygonLayer& layer = e->polygon;
    ASSERT_NE(layer.surface, nullptr);
    EXPECT_EQ(layer.surface->Width(), 43);
    EXPECT_EQ(layer.surface->Height(), 33);
    EXPECT_EQ(layer.x, 100);
    EXPECT_EQ(layer.y, 100);
    ASSERT_EQ(layer.points.size(), 3u);
    EXPECT_EQ(layer.points[1].x, 41);
    EXPECT_EQ(layer.points[2].y, 31);
    EXPECT_FALSE(layer.pending);

    // Pen pixels on the corners and the middle of the top edge (the points
    // are one pixel in from the surface's corner).
    const Surface& w = r.Work();
    EXPECT_EQ(w.Pixel(101, 101), kGreen);
    EXPECT_EQ(w.Pixel(141, 101), kGreen);
    EXPECT_EQ(w.Pixel(121, 131), kGreen);
    EXPECT_EQ(w.Pixel(121, 101), kGreen);
}

TEST_F(PolygonLayerTest, InsideAndOutsideByStyle) {
    struct Case {
        int style;
        uint16_t inside;
        uint16_t corner;  // in the bounding box, outside the triangle
        uint16_t pen;
    };
    const Case cases[] = {
        {0, kBlue, kBlue, kGreen},    // black fill on a transparent style: see-through
        {3, kWhite, kBlue, kWhite},   // no brush of its own: the white default
        {4, kWhite, kBlue, kWhite},
        {5, kLight, kBlue, kWhite},
        {6, 0, 0, 0},                 // opaque: the whole box is black
        {7, kBlue, kBlue, kRed},
        {kPolygonStyleCount, kBlue, kBlue, kBlue},  // unknown style: invisible
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        r.DestroyAllElements();
        AddBackdrop();
        Polygon(c.style, kTriangle, 3);
        r.Compose();
        const Surface& w = r.Work();
        EXPECT_EQ(w.Pixel(121, 110), c.inside);
        EXPECT_EQ(w.Pixel(102, 128), c.corner);
        EXPECT_EQ(w.Pixel(121, 101), c.pen);
        EXPECT_EQ(w.Pixel(95, 95), kBlue) << "outside the surface";
    }
}

TEST_F(PolygonLayerTest, PenWidthIsTheEdgeThickness) {
    struct Case {
        int style;
        uint16_t pen;
        int thickness;
    };
    const Case cases[] = {{0, kGreen, 2}, {7, kRed, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        r.DestroyAllElements();
        Polygon(c.style, kTriangle, 3);
        r.Compose();
        int horizontal = 0, vertical = 0;
        for (int y = 95; y < 110; ++y) horizontal += r.Work().Pixel(121, y) == c.pen;
        // The left edge of a square is a vertical line.
        EXPECT_EQ(horizontal, c.thickness);
        r.DestroyAllElements();
        const PolygonPoint square[] = {{200, 200}, {260, 200}, {260, 260}, {200, 260}};
        Polygon(c.style, square, 4);
        r.Compose();
        for (int x = 195; x < 215; ++x) vertical += r.Work().Pixel(x, 230) == c.pen;
        EXPECT_EQ(vertical, c.thickness);
    }
}

TEST_F(PolygonLayerTest, EvenOddFillLeavesHolesAndNotches) {
    // A five-pointed star drawn point to every second point: its centre is
    // enclosed twice and stays unfilled. A U shape keeps its notch open.
    const PolygonPoint star[] = {{200, 100}, {259, 281}, {105, 169}, {295, 169}, {141, 281}};
    const PolygonPoint u[] = {{400, 100}, {420, 100}, {420, 180}, {460, 180}, {460, 100},
                              {480, 100}, {480, 200}, {400, 200}};
    AddBackdrop();
    Polygon(5, star, 5);
    Polygon(5, u, 8);
    r.Compose();
    const Surface& w = r.Work();
    EXPECT_EQ(w.Pixel(200, 200), kBlue) << "star centre";
    EXPECT_EQ(w.Pixel(200, 130), kLight) << "star tip";
    EXPECT_EQ(w.Pixel(170, 250), kLight) << "star foot";
    EXPECT_EQ(w.Pixel(440, 140), 0) << "U notch";
    EXPECT_EQ(w.Pixel(410, 150), kLight) << "U arm";
    EXPECT_EQ(w.Pixel(440, 190), kLight) << "U base";
}

TEST_F(PolygonLayerTest, MovingTheOriginMovesThePictureWithoutRedrawing) {
    SpriteElement* e = Polygon(0, kTriangle, 3);
    r.Compose();
    const Surface* drawn = e->polygon.surface.get();
    r.SetElementPolygonOrigin(e, 300, 200);
    r.Compose();
    EXPECT_EQ(e->polygon.surface.get(), drawn);
    EXPECT_FALSE(e->polygon.pending);
    EXPECT_EQ(r.Work().Pixel(321, 201), kGreen);
    EXPECT_EQ(r.Work().Pixel(121, 101), 0) << "left behind at the old place";
}

}  // namespace

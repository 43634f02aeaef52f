/*
 * Points, boxes and affine transforms for placing display objects and mapping touches. A box
 * starts empty and grows by including points, and a transform maps a box by including its mapped
 * corners in a fresh one. Emptiness is a flag of its own, so a box of zero size is not empty.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool empty = true;

    double width() const { return empty ? 0 : xMax - xMin; }
    double height() const { return empty ? 0 : yMax - yMin; }
    double centerX() const { return (xMin + xMax) / 2; }
    double centerY() const { return (yMin + yMax) / 2; }
    bool contains(Point p) const {
        return !empty && p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax;
    }

    void include(Point p) {
        // The first point replaces the initial zeros; otherwise a box around (50, 60) would
        // stretch to the origin.
        if (empty) {
            xMin = xMax = p.x;
            yMin = yMax = p.y;
            empty = false;
        } else {
            xMin = std::min(xMin, p.x);
            xMax = std::max(xMax, p.x);
            yMin = std::min(yMin, p.y);
            yMax = std::max(yMax, p.y);
        }
    }
    void include(const Rect& r) {
        if (r.empty) return;
        // Two opposite corners are enough, since both boxes are upright.
        include(Point{r.xMin, r.yMin});
        include(Point{r.xMax, r.yMax});
    }
    static Rect centered(double w, double h) { return Rect{-w / 2, -h / 2, w / 2, h / 2, false}; }
};

// 2D affine transform: (x', y') = (a x + c y + tx, b x + d y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const {
        double det = a * d - b * c;
        // A scale of 0 flattens the plane and cannot be undone; the all-zero result maps every
        // point to (0, 0) instead of dividing by zero.
        if (std::abs(det) < 1e-12) return Affine{0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Rect apply(const Rect& r) const {
        Rect out;
        if (r.empty) return out;
        // All four corners are needed because a rotation can make any of them the outermost: a 100
        // x 40 box turned by 90 degrees becomes 40 x 100.
        out.include(apply(Point{r.xMin, r.yMin}));
        out.include(apply(Point{r.xMax, r.yMin}));
        out.include(apply(Point{r.xMin, r.yMax}));
        out.include(apply(Point{r.xMax, r.yMax}));
        return out;
    }
};

}  // namespace engine

#pragma once
// One stroke of a tracing picture, placed by the picture's author under its container: a straight
// line, a cubic curve or a dot (a stroke completed by a touch). Points are in the container's space.
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Geometry : public engine::Component {
public:
    TOBBI_COMPONENT(Geometry)

    enum class Type : int { None = 0, Line = 1, Curve = 2, Dot = 3 };

    std::string Name;
    // Continues the previous stroke without lifting the finger.
    bool ShouldContinue = false;
    engine::Vec3 Start{-1, 0, 0};
    engine::Vec3 End{1, 0, 0};

    virtual Type CurveType() const { return Type::None; }
    void Fields(engine::FieldVisitor& v) override;
};

class Line : public Geometry {
public:
    TOBBI_COMPONENT(Line)
    Type CurveType() const override { return Type::Line; }
};

class Dot : public Geometry {
public:
    TOBBI_COMPONENT(Dot)
    Type CurveType() const override { return Type::Dot; }
};

class Curve : public Geometry {
public:
    TOBBI_COMPONENT(Curve)
    // The two inner control points of the cubic, absolute points like Start and End.
    engine::Vec3 StartTangent{0, -1, 0};
    engine::Vec3 EndTangent{0, 1, 0};

    Type CurveType() const override { return Type::Curve; }
    void Fields(engine::FieldVisitor& v) override;
};

#pragma once
// A three-component vector: positions of 3D objects and colour triples of 3D surfaces.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

namespace VMath
{

template <class T> class Vector3
{
public:
    Vector3() : x(0), y(0), z(0) {}
    Vector3(T x, T y, T z) : x(x), y(y), z(z) {}

    Vector3& operator+=(const Vector3& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& other)
    {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }
    Vector3& operator*=(T factor)
    {
        x *= factor;
        y *= factor;
        z *= factor;
        return *this;
    }

    Vector3 operator+(const Vector3& other) const { return Vector3(*this) += other; }
    Vector3 operator-(const Vector3& other) const { return Vector3(*this) -= other; }
    Vector3 operator*(T factor) const { return Vector3(*this) *= factor; }

    bool operator==(const Vector3& other) const
    {
        return x == other.x && y == other.y && z == other.z;
    }
    bool operator!=(const Vector3& other) const { return !(*this == other); }

    T x;
    T y;
    T z;
};

typedef Vector3<float> Vector3f;

} // namespace VMath

#pragma once
// Growable heap arrays of the framework.
//
// TNCDynamicVector<T, Growth> reallocates without carrying its elements over (owners that
// overwrite every element afterwards spare the copy); TDynamicVector<T, Growth, Copier>
// derives from it and keeps the first elements across a reallocation. The growth strategy
// decides the capacity; the copier decides how kept elements move to a new array.
//
// The whole array is allocated with new[]: class elements past the size stay constructed and
// keep their values, so shrinking the size without reallocating and growing it back within
// the capacity brings them back unchanged. Plain elements are left uninitialised.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include <climits>
#include <cstring>
#include <utility>

namespace Zephal
{
namespace Core
{

// Half-again growth in multiples of 4 (the string's rule). Capacity only goes down when the
// needed size falls below two thirds of it.
class CExpGrowthStrategy
{
public:
    // The argument only keeps construction uniform with the step strategy.
    explicit CExpGrowthStrategy(int = 0) {}

    int GetNewCapacity(int capacity, int size) const
    {
        if (size > capacity)
        {
            long long grown = 3LL * capacity / 2;
            long long wanted = size > grown ? size : grown;
            long long rounded = RoundUp(wanted);
            // Near the top of the int range the half-again rule cannot be honoured: take the
            // largest multiple of 4 that still holds the needed size, or the size itself.
            if (rounded > INT_MAX)
            {
                rounded = RoundUp(size);
                if (rounded > INT_MAX)
                    rounded = size;
            }
            return static_cast<int>(rounded);
        }
        if (size < 2 * static_cast<long long>(capacity) / 3)
        {
            long long rounded = RoundUp(size);
            return rounded > INT_MAX ? size : static_cast<int>(rounded);
        }
        return capacity;
    }

private:
    static long long RoundUp(long long n) { return (n + 3) / 4 * 4; }
};

// Growth by a fixed step (1 in the collections, so that every added item reallocates).
// Capacity only goes down when the needed size falls below capacity - step.
class CStepGrowthStrategy
{
public:
    explicit CStepGrowthStrategy(int step = 1) : m_Step(step) {}

    int GetNewCapacity(int capacity, int size) const
    {
        if (size > capacity)
        {
            long long stepped = static_cast<long long>(capacity) + m_Step;
            return size > stepped ? size : static_cast<int>(stepped > INT_MAX ? INT_MAX : stepped);
        }
        if (size < static_cast<long long>(capacity) - m_Step)
            return size;
        return capacity;
    }

    int GetStep() const { return m_Step; }

private:
    int m_Step;
};

// Moves kept elements with one raw memory copy: for plain types and chars.
template <class T> struct TMemoryCopier
{
    static void Copy(T* destination, const T* source, int count)
    {
        if (count > 0)
            std::memcpy(static_cast<void*>(destination), static_cast<const void*>(source),
                        static_cast<size_t>(count) * sizeof(T));
    }
};

// Moves kept elements one by one, in index order, with T's assignment operator.
template <class T> struct TEqualOperatorCopier
{
    static void Copy(T* destination, const T* source, int count)
    {
        for (int i = 0; i < count; ++i)
            destination[i] = source[i];
    }
};

template <class T, class Growth> class TNCDynamicVector
{
public:
    typedef T ElementType;
    typedef Growth GrowthStrategy;

    // step is handed to the growth strategy (ignored by the half-again rule).
    explicit TNCDynamicVector(int step = 1, int initialSize = 0)
        : m_Data(nullptr), m_Size(0), m_Capacity(0), m_Growth(step)
    {
        TNCDynamicVector::SetSize(initialSize, true);
    }

    TNCDynamicVector(const TNCDynamicVector&) = delete;
    TNCDynamicVector& operator=(const TNCDynamicVector&) = delete;

    TNCDynamicVector(TNCDynamicVector&& other) noexcept
        : m_Data(other.m_Data), m_Size(other.m_Size), m_Capacity(other.m_Capacity),
          m_Growth(other.m_Growth)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }

    TNCDynamicVector& operator=(TNCDynamicVector&& other) noexcept
    {
        if (this != &other)
        {
            Free();
            m_Data = other.m_Data;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            m_Growth = other.m_Growth;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    virtual ~TNCDynamicVector() { Free(); }

    // Sets the size to count; reallocates when the growth rule asks for it (a smaller array
    // only when allowShrink is true). Nothing is kept across a reallocation. A negative count
    // counts as 0.
    virtual void SetSize(int count, bool allowShrink)
    {
        ResizeWith(count, allowShrink, [](T*, const T*, int) {});
    }

    int GetSize() const { return m_Size; }
    int GetCapacity() const { return m_Capacity; }
    T* GetData() { return m_Data; }
    const T* GetData() const { return m_Data; }
    const Growth& GetGrowth() const { return m_Growth; }

    // No bounds check: valid for indexes below the size.
    T& operator[](int index) { return m_Data[index]; }
    const T& operator[](int index) const { return m_Data[index]; }

    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }

    // Gives the array away: the caller frees it with delete[]. The vector is left with no
    // array, size 0 and capacity 0.
    T* Detach()
    {
        T* data = m_Data;
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
        return data;
    }

    // Frees the current array and takes the given one (from new[], holding capacity elements).
    // A null array leaves the vector empty.
    void Attach(T* data, int size, int capacity)
    {
        if (data == m_Data)
        {
            if (data == nullptr)
                return;
            m_Size = size;
            m_Capacity = capacity;
            return;
        }
        Free();
        if (data == nullptr)
            return;
        m_Data = data;
        m_Capacity = capacity < 0 ? 0 : capacity;
        m_Size = size < 0 ? 0 : (size > m_Capacity ? m_Capacity : size);
    }

    void Swap(TNCDynamicVector& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
        std::swap(m_Growth, other.m_Growth);
    }

protected:
    // The common resize. On a reallocation copy receives the new array, the old one and
    // min(old size, new capacity): the non-copying resize ignores them.
    template <class Copy> void ResizeWith(int count, bool allowShrink, Copy copy)
    {
        if (count < 0)
            count = 0;
        int oldSize = m_Size;
        m_Size = count;
        int newCapacity = m_Growth.GetNewCapacity(m_Capacity, count);
        if (newCapacity < count)
            newCapacity = count;
        if (!(newCapacity > m_Capacity || (newCapacity < m_Capacity && allowShrink)))
            return;
        m_Capacity = newCapacity;
        T* old = m_Data;
        if (newCapacity == 0)
        {
            m_Data = nullptr;
            delete[] old;
            return;
        }
        T* fresh = new T[newCapacity];
        if (old != nullptr)
            copy(fresh, old, oldSize < newCapacity ? oldSize : newCapacity);
        m_Data = fresh;
        delete[] old;
    }

    void Free()
    {
        delete[] m_Data;
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    T* m_Data;
    int m_Size;
    int m_Capacity;
    Growth m_Growth;
};

template <class T, class Growth, template <class> class Copier = TEqualOperatorCopier>
class TDynamicVector : public TNCDynamicVector<T, Growth>
{
public:
    // Owners about to overwrite every element call NonCopying::SetSize by name.
    typedef TNCDynamicVector<T, Growth> NonCopying;
    typedef Copier<T> CopierType;

    explicit TDynamicVector(int step = 1, int initialSize = 0) : NonCopying(step, initialSize) {}

    TDynamicVector(const TDynamicVector& other) : NonCopying()
    {
        this->m_Growth = other.m_Growth;
        Assign(other);
    }

    TDynamicVector(TDynamicVector&& other) noexcept = default;
    TDynamicVector& operator=(TDynamicVector&& other) noexcept = default;

    TDynamicVector& operator=(const TDynamicVector& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }

    ~TDynamicVector() override {}

    // Sets the size to count, keeping the first elements across a reallocation.
    void SetSize(int count, bool allowShrink) override
    {
        this->ResizeWith(count, allowShrink,
                         [](T* to, const T* from, int k) { Copier<T>::Copy(to, from, k); });
    }

    // Non-copying resize to the source's size (shrinking allowed), then all of its elements
    // copied in with the copier.
    void Assign(const TNCDynamicVector<T, Growth>& other)
    {
        if (static_cast<const void*>(&other) == static_cast<const void*>(this))
            return;
        NonCopying::SetSize(other.GetSize(), true);
        if (this->m_Data != nullptr && other.GetData() != nullptr)
            Copier<T>::Copy(this->m_Data, other.GetData(), other.GetSize());
    }
};

} // namespace Core
} // namespace Zephal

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
    explicit CStepGrowthStrategy(int step = 1) : m_step(step) {}

    int GetNewCapacity(int capacity, int size) const
    {
        if (size > capacity)
        {
            long long stepped = static_cast<long long>(capacity) + m_step;
            return size > stepped ? size : static_cast<int>(stepped > INT_MAX ? INT_MAX : stepped);
        }
        if (size < static_cast<long long>(capacity) - m_step)
            return size;
        return capacity;
    }

    int GetStep() const { return m_step; }

private:
    int m_step;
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
        : m_data(nullptr), m_size(0), m_capacity(0), m_growth(step)
    {
        TNCDynamicVector::SetSize(initialSize, true);
    }

    TNCDynamicVector(const TNCDynamicVector&) = delete;
    TNCDynamicVector& operator=(const TNCDynamicVector&) = delete;

    TNCDynamicVector(TNCDynamicVector&& other) noexcept
        : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity),
          m_growth(other.m_growth)
    {
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }

    TNCDynamicVector& operator=(TNCDynamicVector&& other) noexcept
    {
        if (this != &other)
        {
            Free();
            m_data = other.m_data;
            m_size = other.m_size;
            m_capacity = other.m_capacity;
            m_growth = other.m_growth;
            other.m_data = nullptr;
            other.m_size = 0;
            other.m_capacity = 0;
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

    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }
    const Growth& GetGrowth() const { return m_growth; }

    // No bounds check: valid for indexes below the size.
    T& operator[](int index) { return m_data[index]; }
    const T& operator[](int index) const { return m_data[index]; }

    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    // Gives the array away: the caller frees it with delete[]. The vector is left with no
    // array, size 0 and capacity 0.
    T* Detach()
    {
        T* data = m_data;
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
        return data;
    }

    // Frees the current array and takes the given one (from new[], holding capacity elements).
    // A null array leaves the vector empty.
    void Attach(T* data, int size, int capacity)
    {
        if (data == m_data)
        {
            if (data == nullptr)
                return;
            m_size = size;
            m_capacity = capacity;
            return;
        }
        Free();
        if (data == nullptr)
            return;
        m_data = data;
        m_capacity = capacity < 0 ? 0 : capacity;
        m_size = size < 0 ? 0 : (size > m_capacity ? m_capacity : size);
    }

    void Swap(TNCDynamicVector& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_growth, other.m_growth);
    }

protected:
    // The common resize. On a reallocation copy receives the new array, the old one and
    // min(old size, new capacity): the non-copying resize ignores them.
    template <class Copy> void ResizeWith(int count, bool allowShrink, Copy copy)
    {
        if (count < 0)
            count = 0;
        int oldSize = m_size;
        m_size = count;
        int newCapacity = m_growth.GetNewCapacity(m_capacity, count);
        if (newCapacity < count)
            newCapacity = count;
        if (!(newCapacity > m_capacity || (newCapacity < m_capacity && allowShrink)))
            return;
        m_capacity = newCapacity;
        T* old = m_data;
        if (newCapacity == 0)
        {
            m_data = nullptr;
            delete[] old;
            return;
        }
        T* fresh = new T[newCapacity];
        if (old != nullptr)
            copy(fresh, old, oldSize < newCapacity ? oldSize : newCapacity);
        m_data = fresh;
        delete[] old;
    }

    void Free()
    {
        delete[] m_data;
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    T* m_data;
    int m_size;
    int m_capacity;
    Growth m_growth;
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
        this->m_growth = other.m_growth;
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
        if (this->m_data != nullptr && other.GetData() != nullptr)
            Copier<T>::Copy(this->m_data, other.GetData(), other.GetSize());
    }
};

} // namespace Core
} // namespace Zephal

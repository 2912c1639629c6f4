#pragma once

#include <QHashFunctions>

#include <memory>
#include <utility>

// A value of T that copies cheaply: copies share one immutable instance until one
// of them is changed through edit(). It reads, compares and hashes as the T it holds,
// so a record that embeds another (a location's resort, a place's area) keeps value
// semantics while thousands of records share the one copy the store made.
template<typename T>
class SharedValue
{
public:
    // The default value, held by no instance of its own: records are built from
    // defaults on many threads at once, and one shared default would make them all
    // count on one counter.
    SharedValue() = default;
    SharedValue(const T &value) : m_value(std::make_shared<T>(value)) {}
    SharedValue(T &&value) : m_value(std::make_shared<T>(std::move(value))) {}

    SharedValue &operator=(const T &value)
    {
        m_value = std::make_shared<T>(value);
        return *this;
    }
    SharedValue &operator=(T &&value)
    {
        m_value = std::make_shared<T>(std::move(value));
        return *this;
    }

    const T &get() const { return m_value ? *m_value : defaultValue(); }
    const T &operator*() const { return get(); }
    const T *operator->() const { return &get(); }
    operator const T &() const { return get(); }

    // The value to change in place; copied first when another copy shares it.
    T &edit()
    {
        if (m_value.use_count() != 1)
            m_value = std::make_shared<T>(get());
        return *m_value;
    }

    // True when both are copies of one instance (and so equal without comparing).
    bool isSharedWith(const SharedValue &other) const { return m_value == other.m_value; }

    friend bool operator==(const SharedValue &a, const SharedValue &b)
    {
        return a.m_value == b.m_value || a.get() == b.get();
    }
    friend bool operator==(const SharedValue &a, const T &b) { return a.get() == b; }

private:
    static const T &defaultValue()
    {
        static const T instance;
        return instance;
    }

    std::shared_ptr<T> m_value; // null: the default value
};

template<typename T>
size_t qHash(const SharedValue<T> &value, size_t seed = 0)
{
    return qHash(value.get(), seed);
}

// Event delegates: an object and one of its member functions, called with the control
// that raised the event (and, for two-argument events, a value such as an index). An
// event list owns its delegates and keeps each pair once.
#pragma once

#include <memory>
#include <vector>

namespace GUI {

template <class Arg>
class MemberFunctionBase1Param {
public:
    virtual ~MemberFunctionBase1Param() = default;
    virtual void Invoke(Arg argument) = 0;
    virtual bool Equals(const MemberFunctionBase1Param& other) const = 0;
    virtual const void* GetObject() const = 0;
};

template <class C, class Arg>
class MemberFunction1Param : public MemberFunctionBase1Param<Arg> {
public:
    using Method = void (C::*)(Arg);
    MemberFunction1Param(C* object, Method method) : m_Object(object), m_Method(method) {}

    void Invoke(Arg argument) override { (m_Object->*m_Method)(argument); }
    bool Equals(const MemberFunctionBase1Param<Arg>& other) const override {
        const auto* same = dynamic_cast<const MemberFunction1Param*>(&other);
        return same != nullptr && same->m_Object == m_Object && same->m_Method == m_Method;
    }
    const void* GetObject() const override { return m_Object; }

private:
    C* m_Object;
    Method m_Method;
};

template <class Arg>
class EventList {
public:
    // Takes the delegate; an equal one already in the list wins and this one is dropped.
    void Add(MemberFunctionBase1Param<Arg>* delegate) {
        std::unique_ptr<MemberFunctionBase1Param<Arg>> owned(delegate);
        if (!owned) return;
        for (const auto& existing : m_Delegates)
            if (existing->Equals(*owned)) return;
        m_Delegates.push_back(std::move(owned));
    }
    template <class C>
    void Add(C* object, void (C::*method)(Arg)) {
        Add(new MemberFunction1Param<C, Arg>(object, method));
    }
    // Delegates added while the event runs wait for the next raise.
    void Raise(Arg argument) {
        const std::size_t count = m_Delegates.size();
        for (std::size_t index = 0; index < count && index < m_Delegates.size(); ++index)
            m_Delegates[index]->Invoke(argument);
    }
    std::size_t Count() const { return m_Delegates.size(); }
    void Clear() { m_Delegates.clear(); }

private:
    std::vector<std::unique_ptr<MemberFunctionBase1Param<Arg>>> m_Delegates;
};

template <class Arg1, class Arg2>
class MemberFunctionBase2Param {
public:
    virtual ~MemberFunctionBase2Param() = default;
    virtual void Invoke(Arg1 first, Arg2 second) = 0;
    virtual bool Equals(const MemberFunctionBase2Param& other) const = 0;
    virtual const void* GetObject() const = 0;
};

template <class C, class Arg1, class Arg2>
class MemberFunction2Param : public MemberFunctionBase2Param<Arg1, Arg2> {
public:
    using Method = void (C::*)(Arg1, Arg2);
    MemberFunction2Param(C* object, Method method) : m_Object(object), m_Method(method) {}

    void Invoke(Arg1 first, Arg2 second) override { (m_Object->*m_Method)(first, second); }
    bool Equals(const MemberFunctionBase2Param<Arg1, Arg2>& other) const override {
        const auto* same = dynamic_cast<const MemberFunction2Param*>(&other);
        return same != nullptr && same->m_Object == m_Object && same->m_Method == m_Method;
    }
    const void* GetObject() const override { return m_Object; }

private:
    C* m_Object;
    Method m_Method;
};

template <class Arg1, class Arg2>
class EventList2 {
public:
    // Takes the delegate; an equal one already in the list wins and this one is dropped.
    void Add(MemberFunctionBase2Param<Arg1, Arg2>* delegate) {
        std::unique_ptr<MemberFunctionBase2Param<Arg1, Arg2>> owned(delegate);
        if (!owned) return;
        for (const auto& existing : m_Delegates)
            if (existing->Equals(*owned)) return;
        m_Delegates.push_back(std::move(owned));
    }
    template <class C>
    void Add(C* object, void (C::*method)(Arg1, Arg2)) {
        Add(new MemberFunction2Param<C, Arg1, Arg2>(object, method));
    }
    // Delegates added while the event runs wait for the next raise.
    void Raise(Arg1 first, Arg2 second) {
        const std::size_t count = m_Delegates.size();
        for (std::size_t index = 0; index < count && index < m_Delegates.size(); ++index)
            m_Delegates[index]->Invoke(first, second);
    }
    std::size_t Count() const { return m_Delegates.size(); }
    void Clear() { m_Delegates.clear(); }

private:
    std::vector<std::unique_ptr<MemberFunctionBase2Param<Arg1, Arg2>>> m_Delegates;
};

} // namespace GUI

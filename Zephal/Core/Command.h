#pragma once
// Commands: the framework's callback objects. A command is an object with one virtual
// operation that runs it; the templates below bind a member function to an object. A command
// never owns the object it is bound to, and destroying a command releases nothing but itself.
//
// Threads: commands run on the thread that executes them; nothing is locked.

namespace Zephal
{
namespace Core
{

class ICommand
{
public:
    virtual void Execute() = 0;
    virtual ~ICommand() {}
};

// Member of T taking nothing and returning nothing. The member may be virtual; it is then
// dispatched on the object when the command runs.
template <class T> class TCommand : public virtual ICommand
{
public:
    typedef void (T::*Function)();

    TCommand(T* object, Function function) : m_Function(function), m_Object(object) {}

    void Execute() override { (m_Object->*m_Function)(); }

    T* GetObject() const { return m_Object; }

private:
    Function m_Function;
    T* m_Object;
};

// Const member of T taking nothing, on a const object (forwarding one provider's Notify to
// another is the common use).
template <class T> class TConstCommand : public virtual ICommand
{
public:
    typedef void (T::*Function)() const;

    TConstCommand(T const* object, Function function) : m_Function(function), m_Object(object) {}

    void Execute() override { (m_Object->*m_Function)(); }

    T const* GetObject() const { return m_Object; }

private:
    Function m_Function;
    T const* m_Object;
};

template <class A> class TIArgCommand
{
public:
    typedef A ArgType;

    virtual void Execute(A arg) = 0;
    virtual ~TIArgCommand() {}
};

template <class T, class A> class TArgCommand : public virtual TIArgCommand<A>
{
public:
    typedef A ArgType;
    typedef void (T::*Function)(A);

    TArgCommand(T* object, Function function) : m_Function(function), m_Object(object) {}

    void Execute(A arg) override { (m_Object->*m_Function)(arg); }

    T* GetObject() const { return m_Object; }

private:
    Function m_Function;
    T* m_Object;
};

template <class T, class A> class TConstArgCommand : public virtual TIArgCommand<A>
{
public:
    typedef A ArgType;
    typedef void (T::*Function)(A) const;

    TConstArgCommand(T const* object, Function function) : m_Function(function), m_Object(object) {}

    void Execute(A arg) override { (m_Object->*m_Function)(arg); }

    T const* GetObject() const { return m_Object; }

private:
    Function m_Function;
    T const* m_Object;
};

template <class R> class TIReturnCommand
{
public:
    virtual R Execute() = 0;
    virtual ~TIReturnCommand() {}
};

template <class T, class R> class TReturnCommand : public virtual TIReturnCommand<R>
{
public:
    typedef R (T::*Function)();

    TReturnCommand(T* object, Function function) : m_Function(function), m_Object(object) {}

    R Execute() override { return (m_Object->*m_Function)(); }

    T* GetObject() const { return m_Object; }

private:
    Function m_Function;
    T* m_Object;
};

template <class R, class A> class TIArgReturnCommand
{
public:
    virtual R Execute(A arg) = 0;
    virtual ~TIArgReturnCommand() {}
};

template <class T, class R, class A>
class TArgReturnCommand : public virtual TIArgReturnCommand<R, A>
{
public:
    typedef R (T::*Function)(A);

    TArgReturnCommand(T* object, Function function) : m_Function(function), m_Object(object) {}

    R Execute(A arg) override { return (m_Object->*m_Function)(arg); }

    T* GetObject() const { return m_Object; }

private:
    Function m_Function;
    T* m_Object;
};

// Turns a one-argument command and a stored argument into a plain ICommand, so that a call can
// be deferred together with its argument. C is a TArgCommand or TConstArgCommand; it is held by
// value, followed by the argument. A reference argument type is stored as the reference: the
// referred object must outlive the wrapper.
template <class C> class TArgCommandWrapper : public virtual ICommand
{
public:
    typedef typename C::ArgType ArgType;

    TArgCommandWrapper(C const& command, ArgType arg) : m_Command(command), m_Arg(arg) {}

    // Calls the wrapped command's bound member directly (not through its interface).
    void Execute() override { m_Command.C::Execute(m_Arg); }

    C& GetCommand() { return m_Command; }
    ArgType GetArg() const { return m_Arg; }

private:
    C m_Command;
    ArgType m_Arg;
};

} // namespace Core
} // namespace Zephal

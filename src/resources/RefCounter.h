#ifndef LINDORA_RESOURCES_REFCOUNTER_H
#define LINDORA_RESOURCES_REFCOUNTER_H

// Intrusive reference count for the long-lived shared objects (the bus, the
// physics and sound managers, the renderer). An object starts with its
// creator's reference; every further owner grab()s one and each owner drop()s
// exactly once. The object deletes itself when the last reference goes, which
// is what fixes the shutdown order of the shared managers.
class RefCounter
{
public:
    RefCounter() : _referenceCount(1) {}
    virtual ~RefCounter() = default;

    RefCounter(const RefCounter&) = delete;
    RefCounter& operator=(const RefCounter&) = delete;

    void grab() const { ++_referenceCount; }

    // Returns true when this call deleted the object.
    bool drop() const
    {
        --_referenceCount;
        if (_referenceCount == 0)
        {
            delete this;
            return true;
        }
        return false;
    }

    int getReferenceCount() const { return _referenceCount; }

private:
    mutable int _referenceCount;
};

#endif

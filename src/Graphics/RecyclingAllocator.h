#ifndef LINDORA_GRAPHICS_RECYCLINGALLOCATOR_H
#define LINDORA_GRAPHICS_RECYCLINGALLOCATOR_H

#include <cstddef>
#include <new>

// An allocator for node containers that are built and thrown away every
// frame: a freed single object is kept on a free list of its type and handed
// out again by the next allocation, so a frame's list of hundreds of nodes
// reuses the previous frame's memory instead of going through malloc and
// free for every node (measured at about 250 instructions per node on
// glibc). The render list no longer needs it (it is an array, one
// allocation per frame). The kept memory is the largest number of nodes ever
// alive at once; it goes back at exit. Single-threaded, like everything that
// draws.
template <typename T>
class RecyclingAllocator
{
public:
    using value_type = T;

    RecyclingAllocator() = default;
    template <typename U>
    RecyclingAllocator(const RecyclingAllocator<U>&)
    {
    }

    T* allocate(std::size_t n)
    {
        FreeBlock*& head = freeList().head;
        if (n == 1 && head != nullptr)
        {
            FreeBlock* block = head;
            head = block->next;
            return reinterpret_cast<T*>(block);
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }

    void deallocate(T* p, std::size_t n)
    {
        if (n != 1)
        {
            ::operator delete(p);
            return;
        }
        FreeBlock* block = ::new (static_cast<void*>(p)) FreeBlock;
        block->next = freeList().head;
        freeList().head = block;
    }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    static_assert(sizeof(T) >= sizeof(FreeBlock) && alignof(T) >= alignof(FreeBlock),
                  "a free block is kept inside the object it recycles");

    struct FreeList
    {
        FreeBlock* head = nullptr;
        ~FreeList()
        {
            while (head != nullptr)
            {
                FreeBlock* next = head->next;
                ::operator delete(static_cast<void*>(head));
                head = next;
            }
        }
    };
    // One list per object type, shared by every container of that type;
    // constant-initialised, so reaching it costs no guard.
    static inline FreeList _freeList;
    static FreeList& freeList() { return _freeList; }
};

template <typename T, typename U>
bool operator==(const RecyclingAllocator<T>&, const RecyclingAllocator<U>&)
{
    return true;
}

template <typename T, typename U>
bool operator!=(const RecyclingAllocator<T>&, const RecyclingAllocator<U>&)
{
    return false;
}

#endif

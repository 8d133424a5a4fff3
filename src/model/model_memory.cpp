#include "model/model_memory.h"

namespace orvo {

ModelHeapResource &ModelHeapResource::instance()
{
    static ModelHeapResource resource;
    return resource;
}

void *ModelHeapResource::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return ::operator new(bytes, std::align_val_t(alignment));
    return ::operator new(bytes);
}

void ModelHeapResource::do_deallocate(void *block, std::size_t, std::size_t alignment)
{
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(block, std::align_val_t(alignment));
    else
        ::operator delete(block);
}

} // namespace orvo

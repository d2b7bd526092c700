# Package configuration of the installed library: defines the imported
# target vraxdll::vraxdll (the shared library and the header's folder).
include(${CMAKE_CURRENT_LIST_DIR}/vraxdll-targets.cmake)

# Package configuration of the DLL folder: defines the imported target
# vraxdll::vraxdll with the DLL, the import library that resolves the
# stdcall names, and the header, all in this folder.
if(NOT TARGET vraxdll::vraxdll)
  add_library(vraxdll::vraxdll SHARED IMPORTED)
  set_target_properties(vraxdll::vraxdll PROPERTIES
    IMPORTED_LOCATION ${CMAKE_CURRENT_LIST_DIR}/VRAXDLL.dll
    IMPORTED_IMPLIB ${CMAKE_CURRENT_LIST_DIR}/libVRAXDLL.dll.a
    INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR})
endif()

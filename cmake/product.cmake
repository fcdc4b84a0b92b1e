# The two DLLs, and the folder that ships.

set(CMAKE_IMPORT_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_SUFFIX ".lib")
add_link_options(LINKER:--no-insert-timestamp)

# ZBar is under the LGPL, so it stays in a DLL of its own that a site can replace.
add_library(krSymRead SHARED symread/krSymRead.def)
target_link_libraries(krSymRead PRIVATE symread_objects)

add_library(kr7lib SHARED printer/kr7lib.def)
target_link_libraries(kr7lib PRIVATE kr7_objects krSymRead
                      ${KR7_CODECS}/lib/libtiff.a ${KR7_CODECS}/lib/libjpeg.a)
set_target_properties(kr7lib krSymRead PROPERTIES LINKER_LANGUAGE CXX)

install(TARGETS kr7lib RUNTIME DESTINATION . ARCHIVE DESTINATION .)
install(TARGETS krSymRead RUNTIME DESTINATION . ARCHIVE DESTINATION . EXCLUDE_FROM_ALL)
install(FILES include/kr7lib.h printer/kr7lib.ini DESTINATION .)

function(install_licence file name)
    install(FILES ${file} DESTINATION licences RENAME ${name}.txt)
endfunction()
install_licence(${KR7_DEPS}/src/tiff/LICENSE.md libtiff)
install_licence(${KR7_DEPS}/src/libjpeg-turbo/LICENSE.md libjpeg-turbo)
install_licence(${KR7_DEPS}/src/libjpeg-turbo/README.ijg libjpeg-ijg)
install_licence(${KR7_DEPS}/src/zbar/LICENSE.md zbar)
install_licence(/usr/share/doc/mingw-w64-common/copyright mingw-w64)
install_licence(/usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime)

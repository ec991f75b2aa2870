# Copies the issue's TrueType faces from Debian's font packages into data/fonts/ under the names
# the articles use (a family's regular, bold, italic and bold italic faces are files of their
# own), then writes each face's remap file and the bitmap face "testfont.bmf" with font_gen.
# Run by the sample_fonts target: cmake -DROOT=<tree> -DFONT_GEN=<font_gen> -P this.
set(faces
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf|arial.ttf|fonts-liberation2"
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf|arialbd.ttf|fonts-liberation2"
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf|ariali.ttf|fonts-liberation2"
    "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf|arialbi.ttf|fonts-liberation2"
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf|times.ttf|fonts-liberation2"
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf|timesbd.ttf|fonts-liberation2"
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf|timesi.ttf|fonts-liberation2"
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf|timesbi.ttf|fonts-liberation2"
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf|DejaVuSans.ttf|fonts-dejavu-core"
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf|DejaVuSansMono.ttf|fonts-dejavu-core")
set(dir "${ROOT}/data/fonts")
file(MAKE_DIRECTORY "${dir}")
foreach(entry IN LISTS faces)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 from)
    list(GET parts 1 to)
    list(GET parts 2 package)
    if(NOT EXISTS "${from}")
        message(FATAL_ERROR "sample_fonts: ${from} is missing; install the Debian package ${package}")
    endif()
    file(COPY_FILE "${from}" "${dir}/${to}" ONLY_IF_DIFFERENT)
endforeach()
# font_gen writes the bitmap face "testfont.bmf" (with its charset and picture) into the folder it
# is given and the remap file beside the face it reads: the issue's bitmap face comes from DejaVu
# Sans Mono, every other face gets its remap file with the bitmap face thrown away.
set(scratch "${ROOT}/data/fonts/.remap")
foreach(entry IN LISTS faces)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 1 to)
    if(to STREQUAL "DejaVuSansMono.ttf")
        set(out "${dir}")
    else()
        set(out "${scratch}")
        file(MAKE_DIRECTORY "${scratch}")
    endif()
    execute_process(COMMAND "${FONT_GEN}" "${dir}/${to}" "${out}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "sample_fonts: font_gen failed on ${to}")
    endif()
endforeach()
file(REMOVE_RECURSE "${scratch}")

# cmake -DSOURCE=<font file> -DDESTINATION=<carbon.ttf> -P copy_font.cmake
if(NOT EXISTS "${SOURCE}")
  message(FATAL_ERROR "The game font ${SOURCE} is missing: install Debian's fonts-bebas-neue "
                      "(scripts/setup.sh does) or point PK_FONT_SOURCE at another bold display face.")
endif()
configure_file("${SOURCE}" "${DESTINATION}" COPYONLY)

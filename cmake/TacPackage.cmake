# The Debian package (`make deb`): what `cmake --install` puts under /usr, made into
# telvane-audio-converter_<version>_<arch>.deb by CPack. The version is the project's.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telvane-audio-converter)
set(CPACK_PACKAGE_VENDOR "Oskavel Software")
set(CPACK_PACKAGE_CONTACT "Oskavel Software <support@oskavelsoftware.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch audio converter that keeps the tags")
set(CPACK_PACKAGE_DESCRIPTION
  "Telvane Audio Converter converts many audio files at once into Wave, MP3, FLAC, Ogg Vorbis,\nMusepack, WavPack, WMA, AAC, MP4, M4A or Opus. Every result keeps its source's tags, pictures\nand ReplayGain values. It also checks MP3 and FLAC files for stream errors, and runs from the\ncommand line as well as in its window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.oskavelsoftware.com/products/telvane-audio-converter/")
# The libraries the programs link come from dpkg-shlibdeps. The window needs Qt's platform plugins,
# which no library links. A conversion runs the encoder program of its format, so the encoders are
# needed; the ReplayGain programs only when volume normalising is chosen, and xdg-utils only for
# opening reports and web pages from the window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, lame, flac, vorbis-tools, opus-tools, musepack-tools, wavpack")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mp3gain, vorbisgain, loudgain, xdg-utils")

include(CPack)

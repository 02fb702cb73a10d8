pk_gtest(vector_test SOURCES unit/vector_test.cpp LIBS pk_core)
pk_gtest(frame_services_test SOURCES unit/frame_services_test.cpp LIBS pk_core)
pk_e2e(e2e_window e2e/window_test.sh)

/*
 * The interface of kernels supplied at run time.
 *
 * A kernel library is a native shared object ("name.so") placed anywhere below the application's
 * "Kernels" folder, with a text file "name.exports" beside it that lists its kernel names, one
 * a line (blank lines and lines starting with '#' or ';' are ignored). For each listed name the
 * library exports, with C linkage, a function called corvane_kernel_<name>:
 *
 *     extern "C" void corvane_kernel_waves(const CorvaneKernelArgs* args, int x, int y, int count,
 *                                          float* rgba);
 *
 * The function fills count pixels of one row of the output: pixel i has its centre at
 * (x + i + 0.5, y + 0.5) in canvas coordinates (origin at the bottom left, y upwards) and
 * receives four premultiplied components, red, green, blue and alpha, each 0...1, in
 * rgba[4 * i] ... rgba[4 * i + 3]. The buffer is cleared to transparent before the call.
 * Rows are computed on several threads at once, so the function must not keep mutable state.
 *
 * Libraries are loaded once, when the application starts, and stay loaded. Build them with
 * -fPIC -shared; this header is plain C and may be copied into a kernel's sources.
 */
#ifndef CORVANE_KERNEL_H
#define CORVANE_KERNEL_H

#ifdef __cplusplus
extern "C" {
#endif

/* What every kernel receives. */
typedef struct CorvaneKernelArgs {
    /* The output rectangle: x, y of its bottom-left corner, width, height. */
    float extent[4];
    /* The time of the frame, in seconds. */
    float time;
} CorvaneKernelArgs;

typedef void (*CorvaneKernelFunction)(const CorvaneKernelArgs* args, int x, int y, int count, float* rgba);

/* Exported kernels are named this prefix followed by the name listed in the exports file. */
#define CORVANE_KERNEL_SYMBOL_PREFIX "corvane_kernel_"

#ifdef __cplusplus
}
#endif

#endif

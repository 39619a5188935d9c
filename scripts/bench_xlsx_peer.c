/* The XLSX peer of scripts/bench_writers.py: libxlsxwriter in constant_memory
 * mode writes the rows of a file of cells separated by 0x1F and rows ended by
 * 0x1E (read before the clock starts) as strings. Prints the time and the
 * peak memory the write added, as JSON. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xlsxwriter.h>

/* Returns the kB number on the last line "key:" of /proc/self/status, in MiB; 0 when the file
   cannot be opened or the key is absent. */
static double status_mib(const char* key)
{
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    double value = 0;
    size_t n = strlen(key);
    while (f && fgets(line, sizeof line, f))
        if (strncmp(line, key, n) == 0 && line[n] == ':')
            value = strtod(line + n + 1, NULL) / 1024.0;
    if (f)
        fclose(f);
    return value;
}

int main(int argc, char** argv)
{
    /* Expects the input path and the output workbook path. */
    if (argc != 3)
        return 2;
    FILE* in = fopen(argv[1], "rb");
    if (!in)
        return 1;
    fseek(in, 0, SEEK_END);
    long size = ftell(in);
    fseek(in, 0, SEEK_SET);
    char* data = malloc((size_t)size + 1);
    if (fread(data, 1, (size_t)size, in) != (size_t)size)
        return 1;
    fclose(in);
    data[size] = 0;
    /* Each 0x1F or 0x1E ends one cell, so their count is the number of cells; text after the last
       one is no cell. */
    size_t cells = 0;
    for (long i = 0; i < size; ++i)
        cells += data[i] == 0x1F || data[i] == 0x1E;
    char** cell = malloc(cells * sizeof *cell);
    int* row = malloc(cells * sizeof *row);
    int* col = malloc(cells * sizeof *col);
    size_t k = 0;
    int r = 0, c = 0;
    char* start = data;
    /* Separators become NULs so each cell is a string inside data. Example: "a", 0x1F, "b", 0x1E,
       "c", 0x1E gives a at (0,0), b at (0,1), c at (1,0). */
    for (long i = 0; i < size; ++i) {
        if (data[i] == 0x1F || data[i] == 0x1E) {
            const char end = data[i];
            data[i] = 0;
            cell[k] = start;
            row[k] = r;
            col[k] = c;
            ++k;
            start = data + i + 1;
            if (end == 0x1E) {
                ++r;
                c = 0;
            } else {
                ++c;
            }
        }
    }
    /* Writing 5 resets the peak resident size, so VmHWM below covers only the write. */
    FILE* refs = fopen("/proc/self/clear_refs", "w");
    if (refs) {
        fputs("5", refs);
        fclose(refs);
    }
    /* Resident size with the input already loaded, subtracted from the peak to give what the write
       added. */
    const double before = status_mib("VmRSS");
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL};
    lxw_workbook* book = workbook_new_opt(argv[2], &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, NULL);
    for (size_t i = 0; i < k; ++i)
        worksheet_write_string(sheet, (lxw_row_t)row[i], (lxw_col_t)col[i], cell[i], NULL);
    /* A failed close exits with 1 and prints nothing. */
    if (workbook_close(book) != LXW_NO_ERROR)
        return 1;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    printf("{\"seconds\": %.6f, \"extra_MiB\": %.3f}\n",
           (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9, status_mib("VmHWM") - before);
    return 0;
}

#!/usr/bin/python3
# A scripting-language reader on the same workbook, for bench_import's ratio: opens the workbook
# and takes every row's values of its first sheet. Prints the best of three runs in
# milliseconds and the number of rows. Needs the Debian package python3-xlrd.
import sys
import time

import xlrd

best = None
for _ in range(3):
    start = time.perf_counter()
    book = xlrd.open_workbook(sys.argv[1])
    sheet = book.sheet_by_index(0)
    rows = [sheet.row_values(r) for r in range(sheet.nrows)]
    ms = (time.perf_counter() - start) * 1000
    best = ms if best is None else min(best, ms)
print('%.1f %d' % (best, len(rows)))

#!/usr/bin/python3
# Makes the test workbooks of this folder (Excel 97-2003 .xls). Needs the Debian package
# python3-xlwt. The files are committed, so the build never runs this script; run it again
# after changing it:  /usr/bin/python3 make_workbooks.py [folder]
# The benchmark's workbook of 10,000 children is large and not kept here; bench/import asks for it:
#   /usr/bin/python3 make_workbooks.py --bench FOLDER
# persons_as_read_*.xls are written by a spreadsheet program, LibreOffice Calc, from the .csv
# files beside them (dates read as dates, as a Russian user's Calc reads them):
#   soffice --headless --infilter="CSV:44,34,76,1,,1049" --convert-to 'xls:MS Excel 97' \
#       persons_as_read_children.csv persons_as_read_staff.csv
import datetime
import os
import struct
import sys

import xlwt
from xlwt.CompoundDoc import XlsDoc

ARGS = [a for a in sys.argv[1:] if a != '--bench']
OUT = ARGS[0] if ARGS else os.path.dirname(os.path.abspath(__file__))
os.makedirs(OUT, exist_ok=True)
DATE = xlwt.easyxf(num_format_str='DD.MM.YYYY')
TIME = xlwt.easyxf(num_format_str='h:mm')
DATETIME = xlwt.easyxf(num_format_str='DD.MM.YYYY h:mm')
MONEY = xlwt.easyxf(num_format_str='# ##0,00"р."')
D = datetime.date

CHILD_HEAD = ['№', 'Фамилия', 'Имя', 'Отчество', 'Дата рождения', 'Пол', 'Дата зачисления']
CHILD_TAIL = ['Выпущен', 'Родители', 'Свидетельство о рождении', 'Медицинский полис', 'СНИЛС',
              'Телефоны', 'Адрес', 'Обслуживающая поликлиника', 'Примечание']
DIAGNOSIS = ['1', '2', '3']
LEFT = ['Дата выпуска', 'Направлен в:', 'Дата выдачи документов на руки']


def save(book, name):
    book.save(os.path.join(OUT, name))


def children_header(ws, top, extra=()):
    """The children's printed header: two rows, "Диагноз" and "Выпустился" over their parts."""
    captions = CHILD_HEAD + list(extra)
    for c, text in enumerate(captions):
        ws.write_merge(top, top + 1, c, c, text)
    c = len(captions)
    ws.write_merge(top, top, c, c + 2, 'Диагноз')
    for i, text in enumerate(DIAGNOSIS):
        ws.write(top + 1, c + i, text)
    ws.write_merge(top, top, c + 3, c + 5, 'Выпустился')
    for i, text in enumerate(LEFT):
        ws.write(top + 1, c + 3 + i, text)
    for i, text in enumerate(CHILD_TAIL):
        ws.write_merge(top, top + 1, c + 6 + i, c + 6 + i, text)


def child_row(ws, r, n, fam, name, otch, born, sex, arrival, extra, ill, left, tail):
    values = [n, fam, name, otch, born, sex, arrival] + list(extra) + list(ill) + list(left) \
        + list(tail)
    for c, v in enumerate(values):
        if isinstance(v, D):
            ws.write(r, c, v, DATE)
        elif v is not None:
            ws.write(r, c, v)


def children_book():
    book = xlwt.Workbook(encoding='utf-8')
    ws = book.add_sheet('Дети')
    ws.write_merge(0, 0, 0, 24, 'Группа: Ромашка 3 год жизни')
    children_header(ws, 1)
    child_row(ws, 3, 1, 'Иванов', 'Петр', 'Сергеевич', D(2019, 3, 14), 'М', D(2021, 9, 1), [],
              ['ОРВИ', '', ''], [None, None, None],
              ['нет', 'Иванова Анна', 'II-АБ 123456', 7700000000000001, '123-456-789 01',
               '8 900 000-00-01', 'ул. Ленина, 1', 'Пол-ка №1', ''])
    child_row(ws, 4, 2, 'Сидорова', 'Анна', '', D(2019, 7, 2), 'жен', D(2021, 9, 1), [],
              ['', '', ''], [D(2023, 5, 31), 'школа №5', D(2023, 6, 1)],
              ['да', '', '', '', '', '', '', '', 'аллергия'])
    child_row(ws, 5, 3, 'Ёлкин', 'Фёдор', 'Ильич', D(2018, 12, 30), 'муж', D(2020, 1, 9), [],
              ['ОРВИ', 'ОчДлинноеИмя', ''], [None, None, None],
              ['', '', '', '', '', '', '', 'Неизвестная', 2.5])
    return book


def children():
    save(children_book(), 'children.xls')


def children_scattered():
    # The children's workbook in a container of our own whose stream sectors lie in the file in
    # reverse order: the chain jumps back at every step, as in a file edited many times.
    end, free, fat_sector, no_stream = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    stream = children_book().get_biff_data()
    stream += b'\0' * (-len(stream) % 512 + (512 * 8 if len(stream) < 4096 else 0))
    count = len(stream) // 512
    # Sector 0 holds the FAT, sector 1 the directory, then the stream's sectors, last first.
    place = [2 + count - 1 - i for i in range(count)]
    fat = [fat_sector, end] + [free] * count
    for i in range(count):
        fat[place[i]] = place[i + 1] if i + 1 < count else end
    fat += [free] * (128 - len(fat))
    header = b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\0' * 16 + struct.pack(
        '<HHHHH6xIIIIIIIII', 0x3E, 3, 0xFFFE, 9, 6, 0, 1, 1, 0, 4096, end, 0, end, 0)
    header += struct.pack('<I', 0) + struct.pack('<I', free) * 108

    def entry(name, kind, child, start, size):
        raw = name.encode('utf-16-le') + b'\0\0' if name else b''
        return (raw.ljust(64, b'\0') + struct.pack('<HBB', len(raw), kind, 1) +
                struct.pack('<III', no_stream, no_stream, child) + b'\0' * 36 +
                struct.pack('<III', start, size, 0))
    directory = (entry('Root Entry', 5, 1, end, 0) + entry('Workbook', 2, no_stream, place[0],
                                                           len(stream)) +
                 entry('', 0, no_stream, 0, 0) * 2)
    sectors = [b''] * count
    for i in range(count):
        sectors[place[i] - 2] = stream[512 * i:512 * (i + 1)]
    with open(os.path.join(OUT, 'children_scattered.xls'), 'wb') as f:
        f.write(header + struct.pack('<128I', *fat) + directory + b''.join(sectors))


def children_merged():
    # Children of two groups, each group's name merged down over its children's rows.
    book = xlwt.Workbook(encoding='utf-8')
    ws = book.add_sheet('Список')
    children_header(ws, 0, extra=['Группа'])
    rows = [('Андреев', 'Олег', 'Ромашка'), ('Борисов', 'Иван', 'Ромашка'),
            ('Васильев', 'Егор', 'Ромашка'), ('Глебова', 'Ольга', 'Солнышко'),
            ('Данилова', 'Вера', 'Солнышко')]
    for i, (fam, name, _) in enumerate(rows):
        child_row(ws, 2 + i, i + 1, fam, name, '', D(2019, 1, 1 + i), 'М', D(2022, 9, 1),
                  [None], ['', '', ''], [None, None, None], [''] * 9)
    ws.write_merge(2, 4, 7, 7, 'Ромашка')
    ws.write_merge(5, 6, 7, 7, 'Солнышко')
    save(book, 'children_merged.xls')


def staff():
    book = xlwt.Workbook(encoding='utf-8')
    ws = book.add_sheet('Сотрудники')
    ws.write_merge(0, 0, 0, 4, 'Должность: Воспитатель')
    head = ['ФИО', 'Уволен', 'Дата приема на работу', 'Дата рождения', 'Телефон',
            'Дата увольнения']
    for c, text in enumerate(head):
        ws.write(1, c, text)
    ws.write(2, 0, 'Петрова Мария Ивановна')
    ws.write(2, 1, 'нет')
    ws.write(2, 2, D(2015, 2, 1), DATE)
    ws.write(2, 3, D(1980, 4, 5), DATE)
    ws.write(2, 4, '8 900 000-00-02')
    ws.write(3, 0, 'Смирнова Ольга')
    ws.write(3, 1, 'Да')
    ws.write(3, 2, D(2010, 9, 1), DATE)
    ws.write(3, 5, D(2020, 8, 31), DATE)
    save(book, 'staff.xls')


def staff_plain():
    # No post heading: the row under the captions (column numbers of the printed list) is
    # skipped, data start two rows below the captions.
    book = xlwt.Workbook(encoding='utf-8')
    ws = book.add_sheet('Сотрудники')
    for c, text in enumerate(['Должность', 'ФИО', 'Работает на группе']):
        ws.write(0, c, text)
        ws.write(1, c, c + 1)
    ws.write(2, 0, 'Медсестра')
    ws.write(2, 1, 'Кузнецова Нина')
    ws.write(2, 2, 'Ромашка')
    save(book, 'staff_plain.xls')


def medicines():
    book = xlwt.Workbook(encoding='utf-8')
    ws = book.add_sheet('Медикаменты')
    ws.write_merge(0, 0, 0, 2, 'Вид средств: Вакцины')
    for c, text in enumerate(['Наименование', 'Срок хранения', 'Серия и завод-изготовитель']):
        ws.write(1, c, text)
    for r, (name, period, series) in enumerate([('АКДС', '2 г.', 'Да'),
                                                ('БЦЖ', '1,5 мес.', 'нет'),
                                                ('Гриппол', '10 лет', 'TRUE'),
                                                ('Манту', '10', 1)]):
        ws.write(2 + r, 0, name)
        ws.write(2 + r, 1, period)
        ws.write(2 + r, 2, series)
    save(book, 'medicines.xls')


def diseases():
    book = xlwt.Workbook(encoding='utf-8')
    ws = book.add_sheet('Заболевания')
    ws.write_merge(0, 0, 0, 3, 'Вид заболеваний: Инфекционные')
    for c, text in enumerate(['Наименование', 'Краткое наименование', 'Ср. продолж-ть, сут.']):
        ws.write(1, c, text)
    ws.write(2, 0, 'Ветряная оспа')
    ws.write(2, 1, 'Ветрянка-оспа')  # 13 characters: cut to the column's 10
    ws.write(2, 2, 10.5)
    ws.write(3, 0, 'Скарлатина')
    ws.write(3, 1, 'Скарл.')
    ws.write(3, 2, 7)
    save(book, 'diseases.xls')


def second_sheet_active():
    book = xlwt.Workbook(encoding='utf-8')
    first = book.add_sheet('Черновик')
    first.write(0, 0, 'Наименование')
    first.write(1, 0, 'Не то')
    second = book.add_sheet('Помещения')
    second.write(0, 0, 'Примечание')
    second.write(0, 1, 'Наименование')
    second.write(1, 0, 'светлое')
    second.write(1, 1, 'Спальня')
    second.write(2, 1, 'Игровая')
    book.active_sheet = 1
    first.selected = False
    second.selected = True
    save(book, 'second_sheet_active.xls')


def record(kind, body):
    return struct.pack('<HH', kind, len(body)) + body


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        kind, size = struct.unpack_from('<HH', stream, pos)
        yield kind, stream[pos + 4:pos + 4 + size]
        pos += 4 + size


def cell_values():
    # Cell kinds that the writer above never produces: formulas with their cached results
    # (number, text in a STRING record, Boolean, error, empty text), several RK numbers in one
    # MULRK record, Boolean and error cells. Written by the writer, then its records patched.
    book = xlwt.Workbook(encoding='utf-8')
    ws = book.add_sheet('Значения')
    ws.write(0, 0, 12.5)
    ws.write(0, 1, -3)
    ws.write(0, 2, D(2024, 2, 29), DATE)
    ws.write(0, 3, datetime.datetime(2024, 3, 1, 8, 30), DATETIME)
    ws.write(0, 4, datetime.time(14, 5), TIME)
    ws.write(0, 5, 1234.5, MONEY)
    ws.write(0, 6, True)
    ws.write(0, 8, 'текст')
    for c in range(5):
        ws.write(1, c, xlwt.Formula('1+%d' % c))
    ws.write(2, 0, 1)  # replaced by a MULRK of three numbers
    stream = bytearray(book.get_biff_data())
    out = bytearray()
    formula_results = {
        0: struct.pack('<d', 42.25),
        1: b'\x00\x00\x00\x00\x00\x00\xff\xff',  # text in the STRING record that follows
        2: b'\x01\x00\x01\x00\x00\x00\xff\xff',  # True
        3: b'\x02\x00\x07\x00\x00\x00\xff\xff',  # #DIV/0!
        4: b'\x03\x00\x00\x00\x00\x00\xff\xff',  # empty text
    }
    text = 'итог'.encode('utf-16-le')
    for kind, body in records(bytes(stream)):
        if kind == 0x0006:
            row, col = struct.unpack_from('<HH', body, 0)
            body = body[:6] + formula_results[col] + body[14:]
            out += record(kind, body)
            if col == 1:
                out += record(0x0207, struct.pack('<HB', 4, 1) + text)
            continue
        if kind == 0x027E:
            row, col, xf = struct.unpack_from('<HHH', body, 0)
            if row == 2:
                rk = lambda n: (n << 2) | 2
                body = struct.pack('<HH', 2, 0) + b''.join(
                    struct.pack('<HI', xf, rk(n)) for n in (7, 8, 9)) + struct.pack('<H', 2)
                out += record(0x00BD, body)
                continue
        if kind == 0x0205:
            row, col = struct.unpack_from('<HH', body, 0)
            out += record(kind, body)
            out += record(0x0205, struct.pack('<HHHBB', row, col + 1, 15, 0x2A, 1))  # #N/A
            continue
        out += record(kind, body)
    # The sheet's offset in BOUNDSHEET stays right: only records after its start changed.
    with open(os.path.join(OUT, 'cell_values.xls'), 'wb') as f:
        XlsDoc().save(f, bytes(out))


def damaged():
    with open(os.path.join(OUT, 'children.xls'), 'rb') as f:
        data = f.read()
    with open(os.path.join(OUT, 'damaged.xls'), 'wb') as f:
        f.write(data[:len(data) // 2])


def bench_children(count=10000):
    book = xlwt.Workbook(encoding='utf-8')
    ws = book.add_sheet('Дети')
    children_header(ws, 0, extra=['Группа'])
    for i in range(count):
        child_row(ws, 2 + i, i + 1, 'Фамилия%05d' % i, 'Имя%d' % (i % 97), 'Отчество',
                  D(2018, 1, 1) + datetime.timedelta(days=i % 1500), 'МЖ'[i % 2],
                  D(2021, 9, 1) + datetime.timedelta(days=i % 300), ['Группа %d' % (i % 20)],
                  ['ОРВИ' if i % 3 == 0 else '', '', ''], [None, None, None],
                  ['нет', 'Родители %d' % i, 'II-АБ %06d' % i, 'П%012d' % i,
                   '%03d-%03d-%03d %02d' % (i // 1000000, i // 1000 % 1000, i % 1000, i % 100),
                   '8 900 %07d' % i, 'ул. Садовая, %d' % (i % 300), 'Пол-ка №1', ''])
    save(book, 'bench_children_10000.xls')


if __name__ == '__main__':
    if '--bench' in sys.argv:
        bench_children()
        sys.exit(0)
    children()
    children_scattered()
    children_merged()
    staff()
    staff_plain()
    medicines()
    diseases()
    second_sheet_active()
    cell_values()
    damaged()

#!/usr/bin/env python3
"""Writes the large linked-application files the benchmark reads (too large to keep in the repository).

Usage: make_linked_files.py path/to/jetwriter.py OUTPUT_FOLDER
Makes linked-customers.mdb (10,000 customers) and linked-ledger.mdb (100,000 slip headers over
three years, about 2,800 a month) in the layout of the sales programs, and linked-zamo.mdb (10,000
customers, their 16,000 telephone numbers in a table of their own) in Zamo's layout, as Jet 4 files.
"""
import datetime
import importlib.util
import os
import struct
import sys

CUSTOMERS = 10000
SLIPS = 100000


def load_writer(path):
    source = importlib.util.spec_from_file_location('jetwriter', path)
    module = importlib.util.module_from_spec(source)
    source.loader.exec_module(module)
    return module


def large_writer(jw):
    class LargeWriter(jw.Writer):
        """The writer's page map covers 512 pages; these tables need thousands."""

        def usage_map(self, pages):
            first = min(pages) if pages else 0
            bitmap = bytearray(max(64, (max(pages) - first) // 8 + 1 if pages else 64))
            for page in pages:
                bitmap[(page - first) // 8] |= 1 << ((page - first) % 8)
            return b'\x00' + struct.pack('<I', first) + bytes(bitmap)

    return LargeWriter(jet=4)


def reading(number):
    kana = 'あいうえおかきくけこ'
    return 'こきゃく' + ''.join(kana[int(d)] for d in '%05d' % number)


def write_customers(jw, path):
    w = large_writer(jw)
    columns = [('code', jw.LONG), ('名称', jw.TEXT, 50), ('郵便番号', jw.TEXT, 10), ('住所1', jw.TEXT, 50),
               ('住所2', jw.TEXT, 50), ('電話番号', jw.TEXT, 20), ('ふりがな', jw.TEXT, 50), ('敬称', jw.TEXT, 10)]
    rows = [(i, '顧客%05d商店' % i, '530-0001', '大阪府大阪市北区梅田%d丁目' % (i % 9 + 1), '%d番地' % (i % 50),
             '06-6345-%04d' % (i % 10000), reading(i), '御中') for i in range(1, CUSTOMERS + 1)]
    w.add_table('顧客マスタ', columns, rows)
    w.save(path)


def write_zamo(jw, path):
    """Every fifth customer has no number; the others two, stored after all customers, out of order."""
    w = large_writer(jw)
    columns = [('code', jw.LONG), ('名称', jw.TEXT, 50), ('郵便番号', jw.TEXT, 10), ('住所1', jw.TEXT, 50),
               ('住所2', jw.TEXT, 50), ('ふりがな', jw.TEXT, 50), ('敬称', jw.TEXT, 10)]
    rows = [(i, '顧客%05d商店' % i, '530-0001', '大阪府大阪市北区梅田%d丁目' % (i % 9 + 1), '%d番地' % (i % 50),
             reading(i), '御中') for i in range(1, CUSTOMERS + 1)]
    w.add_table('顧客マスタ', columns, rows)
    numbers = [('顧客%05d商店' % i, '06-6345-%04d' % (i % 10000 + no), 1, 2 - no)
               for no in (0, 1) for i in range(1, CUSTOMERS + 1) if i % 5]
    w.add_table('電話番号', [('名称', jw.TEXT, 50), ('電話番号', jw.TEXT, 20), ('code', jw.LONG), ('no', jw.LONG)],
                numbers)
    w.save(path)


def write_ledger(jw, path):
    w = large_writer(jw)
    columns = [('伝票番号', jw.LONG), ('日付', jw.DATETIME), ('名称', jw.TEXT, 50), ('住所1', jw.TEXT, 50),
               ('敬称', jw.TEXT, 10), ('電話番号', jw.TEXT, 20), ('郵便番号', jw.TEXT, 10), ('担当者', jw.TEXT, 20),
               ('消費税', jw.MONEY), ('税抜計', jw.MONEY), ('金額', jw.MONEY)]
    start = datetime.datetime(2002, 1, 1, 9, 0, 0)
    step = datetime.timedelta(days=3 * 365) / SLIPS
    rows = [(i, start + step * i, '顧客%05d商店' % (i % 3000), '大阪府大阪市北区梅田1-2-%d' % (i % 100), '様',
             '06-6345-%04d' % (i % 10000), '530-0001', '山田', 500, 10000, 10500) for i in range(1, SLIPS + 1)]
    w.add_table('顧客元帳ヘッダ', columns, rows)
    w.add_table('顧客元帳', [('伝票番号', jw.LONG), ('伝票区分', jw.INT), ('行番号', jw.INT), ('商品名', jw.TEXT, 50),
                          ('数量', jw.DOUBLE), ('単位', jw.TEXT, 10), ('単価', jw.MONEY), ('金額', jw.MONEY),
                          ('非課税', jw.BOOL)], [])
    w.save(path)


def main():
    jw = load_writer(sys.argv[1])
    folder = sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    for name, write in (('linked-customers.mdb', write_customers), ('linked-ledger.mdb', write_ledger),
                        ('linked-zamo.mdb', write_zamo)):
        partial = os.path.join(folder, name + '.partial')
        write(jw, partial)
        os.replace(partial, os.path.join(folder, name))


if __name__ == '__main__':
    main()

| A routine that waits on timer A's data register: it starts the timer (delay mode,
| prescaler 4, data 100: an event every 1302 cycles), enables its interrupt, lowers the
| mask and reads the counter until it sees it wrap (go up). The handler counts its calls
| at 0x2000; the routine notes that count at 0x2002 when it has seen the wrap.
        .text
start:  lea     handler(pc),a0
        move.l  a0,0x134.w              | timer A's vector (vector register 0x40)
        move.b  #100,0xfffffa1f         | TADR
        move.b  #1,0xfffffa19           | TACR: delay mode, prescaler 4
        bset    #5,0xfffffa07           | IERA: timer A
        bset    #5,0xfffffa13           | IMRA
        move.w  #0x2300,sr
        move.b  0xfffffa1f,d0
wait:   move.b  0xfffffa1f,d1
        cmp.b   d0,d1
        bhi.s   seen                    | the count went up: it wrapped
        move.b  d1,d0
        bra.s   wait
seen:   move.w  0x2000.w,0x2002.w
        rts
handler:
        addq.w  #1,0x2000.w
        rte

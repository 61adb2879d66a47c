| A 50 Hz replay whose every call runs about 1.4 passes, under MFP timer A at 10 kHz (data
| 61, prescaler 4), whose handler nests into the calls. At 0x1000 the calls that ran to
| their end, at 0x1010 the timer's interrupts.
        .text
        bra.w   init                    | 0: init
        rts                             | 4: exit
        nop
        bra.w   play                    | 8: play

init:   clr.l   0x1000.w
        clr.l   0x1010.w
        lea     handler(pc),a0
        move.l  a0,0x134.w              | timer A's vector
        move.b  #61,0xfffffa1f.w        | TADR
        move.b  #1,0xfffffa19.w         | TACR: delay mode, prescaler 4
        bset    #5,0xfffffa07.w         | IERA
        bset    #5,0xfffffa13.w         | IMRA
        rts

play:   move.l  #10000,d1               | 10,000 x 20 cycles, and the handler's share
1:      subq.l  #1,d1
        bne.s   1b
        addq.l  #1,0x1000.w
        rts

handler:
        addq.l  #1,0x1010.w
        rte

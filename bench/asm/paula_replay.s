| A small Paula music for the player benchmark: init fills four 2 KB sample windows with
| waves and starts the four voices; each play call steps every voice's period and volume
| through a short sequence, as a tracker replay changes notes.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        bra.w   play            | 8: play

        .equ    SAMPLES, 0x20000
init:   lea     SAMPLES,a0
        move.w  #4*2048-1,d1
        moveq   #0,d0
1:      move.b  d0,(a0)+        | saw waves of different slopes per voice window
        addq.b  #3,d0
        dbra    d1,1b
        lea     0xdff0a0,a1
        lea     SAMPLES,a0
        moveq   #3,d1
2:      move.l  a0,(a1)         | AUDxLC
        move.w  #1024,4(a1)     | AUDxLEN: 2 KB
        move.w  #300,6(a1)      | AUDxPER
        move.w  #48,8(a1)       | AUDxVOL
        lea     2048(a0),a0
        lea     16(a1),a1
        dbra    d1,2b
        move.w  #0x820f,0xdff096 | DMACON: master and the four voices
        rts

play:   movem.l d0-d2/a0-a1,-(sp)
        lea     step(pc),a0
        move.w  (a0),d0
        addq.w  #1,(a0)
        lea     0xdff0a0,a1
        moveq   #3,d1
3:      move.w  d0,d2
        andi.w  #15,d2
        add.w   d2,d2
        move.w  periods(pc,d2.w),6(a1)
        move.w  d0,d2
        lsr.w   #2,d2
        andi.w  #31,d2
        addi.w  #32,d2
        move.w  d2,8(a1)
        addq.w  #5,d0
        lea     16(a1),a1
        dbra    d1,3b
        movem.l (sp)+,d0-d2/a0-a1
        rts
periods:
        .word   428,404,381,360,339,320,302,285,269,254,240,226,214,202,190,180
step:   .word   0
